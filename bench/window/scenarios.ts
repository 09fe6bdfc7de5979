// The window benchmarks' scenarios, run inside the page by the injected script: each opens its
// project from the recent list, does its work and reports figures to the runner.
import {
  button,
  byTestId,
  commandCalls,
  frame,
  mouse,
  send,
  sleep,
  spread,
  textElement,
  until,
  watchStalls,
  whenTrue,
  type Spread,
} from "./pageDriver";
import { searchAfterOpen } from "./searchScenario";

export interface BenchConfig {
  scenario: "open" | "canvas" | "commands" | "bigmap" | "search";
  project: string;
  /** Commands of the long list (the commands scenario). */
  commands?: number;
  /** The face name the search scenario replaces, and its uses. */
  face?: string;
  uses?: number;
  newName?: string;
  /** The project holds binary data only: the page unpacks it first. */
  unpacks?: boolean;
}

type Report = Record<string, unknown>;

const result = (figures: Report) => send({ kind: "result", ...figures });

// ---------------------------------------------------------------- opening

async function clickRecent(project: string): Promise<number> {
  const entry = await until("the recent project", () =>
    [...document.querySelectorAll("button")].find((b) => b.textContent?.includes(project)),
  );
  // The start page's own markup is there before the page answers; let it take over.
  await sleep(500);
  const clicked = performance.now();
  entry.click();
  return clicked;
}

/** When the map's tiles are drawn with their sheets and nothing is left for later frames. */
function whenMapDrawn(timeoutMs?: number): Promise<number> {
  let framesWhenReady = -1;
  return whenTrue(
    "the first map drawn",
    () => {
      const tiles = byTestId<HTMLCanvasElement>("canvas-tiles");
      if (!tiles || tiles.dataset.sheets !== "ready") return false;
      const frames = Number(tiles.dataset.frames ?? 0);
      if (framesWhenReady < 0) framesWhenReady = frames;
      return frames > framesWhenReady && tiles.dataset.pending === "0";
    },
    timeoutMs,
  );
}

const gone = (id: string) => () => byTestId(id) === null;

async function countsDone(): Promise<number> {
  const entry = await until("the sidebar counts", () => performance.getEntriesByName("velk:item-counts").at(-1));
  return entry.startTime + entry.duration;
}

/** Reads of one file more than once during the open: "file ×n". */
function repeatedReads(from: number, to: number): string[] {
  const counts = new Map<string, number>();
  for (const call of commandCalls()) {
    if (call.start < from || call.start > to || !call.path) continue;
    if (call.cmd !== "read_project_file" && call.cmd !== "read_file_base64") continue;
    counts.set(call.path, (counts.get(call.path) ?? 0) + 1);
  }
  return [...counts].filter(([, n]) => n > 1).map(([path, n]) => `${path} x${n}`);
}

function readsBetween(from: number, to: number): number {
  return commandCalls().filter((c) => c.start >= from && c.start <= to && c.cmd === "read_project_file").length;
}

async function open(config: BenchConfig): Promise<void> {
  const clicked = await clickRecent(config.project);
  await whenTrue("the unpack overlay", () => byTestId("busy-overlay") !== null);
  const unpacked = await whenTrue("the unpack's end", gone("busy-overlay"));
  const loaded = await whenTrue("the loading screen's end", gone("loading-project"));
  const drawn = await whenMapDrawn();
  const counted = await countsDone();
  await sleep(2000);
  await result({
    unpack: unpacked - clicked,
    loadingAfterUnpack: loaded - unpacked,
    firstMapAfterUnpack: drawn - unpacked,
    countsAfterFirstMap: counted - drawn,
    readsBeforeFirstMap: readsBetween(clicked, drawn),
    repeated: repeatedReads(clicked, performance.now()),
  });
}

// ---------------------------------------------------------------- the canvas

async function openMap(config: BenchConfig): Promise<void> {
  await clickRecent(config.project);
  await whenMapDrawn();
}

async function settled(): Promise<void> {
  await until("the tiles drawn", () => byTestId("canvas-tiles")?.dataset.pending === "0");
  await frame();
  await frame();
}

async function zoomTo(percent: number): Promise<void> {
  const label = await until("the zoom", () => byTestId("zoom-percent"));
  for (let i = 0; i < 12 && label.textContent !== `${percent}%`; i++) {
    const now = parseInt(label.textContent ?? "100", 10);
    button(percent < now ? "Zoom out" : "Zoom in")?.click();
    await frame();
    await frame();
  }
  await settled();
}

interface Processor {
  /** Processor time per frame of the web process and of the program (which shows its pictures). */
  web: number;
  ui: number;
}

/** Scrolls from the top left to the bottom right in `steps` frames: frame intervals, drawing times. */
async function pan(steps: number): Promise<{ intervals: Spread; draws: Spread; cpu: Processor }> {
  const area = byTestId("canvas-scroll")!;
  const tiles = byTestId("canvas-tiles")!;
  area.scrollLeft = 0;
  area.scrollTop = 0;
  await settled();
  const maxX = area.scrollWidth - area.clientWidth;
  const maxY = area.scrollHeight - area.clientHeight;
  const intervals: number[] = [];
  const draws: number[] = [];
  let frames = tiles.dataset.frames;
  const before = await send({ kind: "cpu" });
  let last = await frame();
  for (let i = 1; i <= steps; i++) {
    area.scrollLeft = (maxX * i) / steps;
    area.scrollTop = (maxY * i) / steps;
    const now = await frame();
    intervals.push(now - last);
    last = now;
    if (tiles.dataset.frames !== frames) {
      frames = tiles.dataset.frames;
      draws.push(Number(tiles.dataset.drawMs));
    }
  }
  const after = await send({ kind: "cpu" });
  const cpu = { web: (after.webCpuMs - before.webCpuMs) / steps, ui: (after.uiCpuMs - before.uiCpuMs) / steps };
  return { intervals: spread(intervals), draws: spread(draws), cpu };
}

const ZOOM_CYCLE = [125, 150, 200, 150, 125, 100, 75, 50, 25, 50, 75, 100];
const CYCLES = 5;

async function canvas(config: BenchConfig): Promise<void> {
  await openMap(config);
  // The opening's toast would be painted over the canvas in every frame.
  button("Dismiss")?.click();
  await zoomTo(100);
  await pan(60);
  button("Dismiss")?.click();

  const at100 = await pan(240);
  await zoomTo(200);
  const at200 = await pan(240);
  await zoomTo(100);
  await sleep(1000);
  const before = await send({ kind: "memory" });
  const after: number[] = [];
  for (let cycle = 0; cycle < CYCLES; cycle++) {
    for (const step of ZOOM_CYCLE) await zoomTo(step);
    await sleep(500);
    after.push((await send({ kind: "memory" })).webKib);
  }
  await result({ at100, at200, memoryBefore: before.webKib, memoryAfterCycles: after });
}

// ---------------------------------------------------------------- a long command list

function headerShows(count: number): () => boolean {
  return () =>
    [...document.querySelectorAll("h3 span")].some((span) => span.textContent === `(${count})`) &&
    document.querySelector("[data-line]") !== null;
}

function list(): HTMLElement {
  return document.querySelector<HTMLElement>('[role="list"]')!;
}

/** Scrolls the command list from top to bottom, `step` pixels a frame: the frame intervals. */
async function scrollList(step: number): Promise<{ frames: Spread; cpu: Processor }> {
  const el = list();
  el.scrollTop = 0;
  await frame();
  const times: number[] = [];
  const before = await send({ kind: "cpu" });
  let last = await frame();
  while (el.scrollTop + el.clientHeight < el.scrollHeight - 1) {
    el.scrollTop += step;
    const now = await frame();
    times.push(now - last);
    last = now;
  }
  const after = await send({ kind: "cpu" });
  const n = Math.max(1, times.length);
  return {
    frames: spread(times),
    cpu: { web: (after.webCpuMs - before.webCpuMs) / n, ui: (after.uiCpuMs - before.uiCpuMs) / n },
  };
}

async function lineInView(k: number): Promise<HTMLElement> {
  const el = list();
  el.scrollTop = k * 28 - el.clientHeight / 2;
  el.dispatchEvent(new Event("scroll"));
  return until(`line ${k}`, () => document.querySelector<HTMLElement>(`[data-line="${k}"]`));
}

/** A line's action button, drawn once the pointer is on the line. */
async function lineAction(line: HTMLElement, name: string): Promise<HTMLButtonElement> {
  mouse(line, "mouseover");
  return until(`${name} on the line`, () => button(name, line));
}

/** From a click to the frame after the header shows `count`. */
async function timedClick(target: HTMLElement, count: number): Promise<number> {
  const start = performance.now();
  target.click();
  await whenTrue(`the list of ${count}`, headerShows(count));
  await frame();
  return performance.now() - start;
}

const EDIT_RUNS = 5;

async function commands(config: BenchConfig): Promise<void> {
  const count = config.commands ?? 0;
  await openMap(config);
  byTestId("mode-events")!.click();
  const row = await until("event 2", () => document.querySelector('[data-testid=event-list] [data-event-id="2"]'));
  mouse(row, "dblclick");
  await whenTrue("the long list", headerShows(count));
  await scrollList(56);
  const scroll = await scrollList(28);
  const lines = list().scrollHeight / 28;
  const middle = Math.floor(lines / 14) * 7;
  const inserts: number[] = [];
  const deletes: number[] = [];
  for (let run = 0; run < EDIT_RUNS; run++) {
    const line = await lineInView(middle);
    (await lineAction(line, "Insert command above")).click();
    const dialog = await until("the insert dialog", () =>
      document.querySelector<HTMLElement>('[role="dialog"][aria-label="Insert Event Command"]'),
    );
    const comment = await until("Comment", () => textElement("Comment", dialog));
    inserts.push(await timedClick(comment, count + 1));
    const again = await lineInView(middle);
    deletes.push(await timedClick(await lineAction(again, "Delete Command"), count));
  }
  await result({ scroll, inserts: spread(inserts), deletes: spread(deletes) });
}

// ---------------------------------------------------------------- a very large map

function watchProgress(): () => boolean {
  let seen = false;
  const observer = new MutationObserver(() => {
    seen ||= document.querySelector('[role="progressbar"]') !== null;
  });
  observer.observe(document.documentElement, { childList: true, subtree: true });
  return () => {
    observer.disconnect();
    return seen;
  };
}

async function bigmap(config: BenchConfig): Promise<void> {
  const clicked = await clickRecent(config.project);
  await whenTrue("the unpack's end", () => byTestId("busy-overlay") === null && byTestId("loading-project") === null);
  const openStalls = watchStalls();
  const openProgress = watchProgress();
  const opened = performance.now();
  const drawn = await whenMapDrawn(600_000);
  const openFigures = openStalls();
  const openShown = openProgress();

  // One painted cell, then the save shortcut.
  const overlay = byTestId("canvas-overlay")!;
  mouse(overlay, "mousedown", { button: 0, buttons: 1, clientX: overlay.getBoundingClientRect().left + 48 });
  window.dispatchEvent(new MouseEvent("mouseup", { button: 0 }));
  await sleep(300);
  const saveStalls = watchStalls();
  const saveProgress = watchProgress();
  const saveStart = performance.now();
  window.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true, bubbles: true, cancelable: true }));
  await until("the save's toast", () => byTestId("toast")?.textContent?.includes("Saved changes to"), 600_000);
  const saved = performance.now();
  const saveFigures = saveStalls();
  await result({
    unpackToOpen: opened - clicked,
    open: { ms: drawn - opened, longest: openFigures.longest, overSecond: openFigures.over(1000), progress: openShown },
    save: {
      ms: saved - saveStart,
      longest: saveFigures.longest,
      overSecond: saveFigures.over(1000),
      progress: saveProgress(),
    },
  });
}

// ---------------------------------------------------------------- the search

async function search(config: BenchConfig): Promise<void> {
  const clicked = await clickRecent(config.project);
  let unpack: number | undefined;
  if (config.unpacks) {
    await whenTrue("the unpack overlay", () => byTestId("busy-overlay") !== null);
    unpack = (await whenTrue("the unpack's end", gone("busy-overlay"), 600_000)) - clicked;
  }
  const drawn = await whenMapDrawn(600_000);
  await result({ unpack, firstMap: drawn - clicked, ...(await searchAfterOpen(config, drawn)) });
}

export const scenarios: Record<BenchConfig["scenario"], (config: BenchConfig) => Promise<void>> = {
  open,
  canvas,
  commands,
  bigmap,
  search,
};
