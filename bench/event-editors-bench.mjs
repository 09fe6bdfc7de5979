#!/usr/bin/env node
// Event editors in Chromium against the test host, on the VX Ace test project whose map event 2
// and common event 1 hold 5,000 commands each (bench/make_long_lists.rb; the first open unpacks it): the time from opening to the list shown, the frame times while scrolling it
// top to bottom, the time from an insert and from a delete in the middle to the updated list, the
// rows in the page, and the time to save.
//   node bench/event-editors-bench.mjs      (uses $VELK_BUILD_DIR/velk-devhost, default build/)
//
// Prints every figure with its aim; never fails on them. Times are taken inside the page, from the
// click to the frame after the list changed.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchChromium, requireDevhost, startDevhost } from "./devhost.mjs";
import { aim, ms } from "./figures.mjs";

const repo = resolve(import.meta.dirname, "..");
const COMMANDS = 5000;
const OPEN_AIM_MS = 300;
const FRAME_AIM_MS = 16;
const EDIT_AIM_MS = 50;
const EDIT_RUNS = 5;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

// The lists of make_long_lists.rb: six commands and a body end a round, and the end command.
const LONG_LIST = { count: Math.floor(COMMANDS / 6) * 6, lines: Math.floor(COMMANDS / 6) * 7 + 1 };

// ---------------------------------------------------------------- in the page

/** Arms a clock: the next click starts it; it stops on the frame after the list header reads `count`. */
function armListClock(count) {
  const clock = { start: 0, end: 0 };
  window.__velkClock = clock;
  document.addEventListener("click", () => (clock.start ||= performance.now()), { capture: true, once: true });
  const done = () =>
    [...document.querySelectorAll("h3 span")].some((span) => span.textContent === `(${count})`) &&
    document.querySelector("[data-line]");
  const observer = new MutationObserver(() => {
    if (!clock.start || !done()) return;
    observer.disconnect();
    requestAnimationFrame(() => (clock.end = performance.now()));
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
}

/** Scrolls the command list from top to bottom, one step a frame; the frame times. */
function scrollFrames(step) {
  return new Promise((done) => {
    const list = document.querySelector('[role="list"]');
    list.scrollTop = 0;
    const times = [];
    let last = performance.now();
    const frame = (now) => {
      times.push(now - last);
      last = now;
      if (list.scrollTop + list.clientHeight >= list.scrollHeight - 1) return done(times.slice(1));
      list.scrollTop += step;
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}

/** Scrolls the list so that line k is in view. */
function showLine(k) {
  const list = document.querySelector('[role="list"]');
  list.scrollTop = k * 28 - list.clientHeight / 2;
  list.dispatchEvent(new Event("scroll"));
}

// ---------------------------------------------------------------- driving

async function timedClick(page, count, click) {
  await page.evaluate(armListClock, count);
  await click();
  await page.waitForFunction(() => window.__velkClock.end > 0, undefined, { timeout: 60_000, polling: 20 });
  return page.evaluate(() => window.__velkClock.end - window.__velkClock.start);
}

async function middleLine(page, k) {
  await page.evaluate(showLine, k);
  const line = page.locator(`[data-line="${k}"]`);
  await line.waitFor();
  await line.hover();
  return line;
}

async function measureList(page, label, { count, lines }, open) {
  const opening = await timedClick(page, count, open);
  const rows = await page.locator("[data-line]").count();
  await page.evaluate(scrollFrames, 56);
  const frames = await page.evaluate(scrollFrames, 28);
  // A message's first line, so that the insert goes above a whole command.
  const middle = Math.floor(lines / 14) * 7;
  const inserts = [];
  const deletes = [];
  for (let run = 0; run < EDIT_RUNS; run++) {
    const insertAt = await middleLine(page, middle);
    await insertAt.hover();
    await insertAt.getByRole("button", { name: "Insert command above" }).click();
    const comment = page.getByRole("dialog", { name: "Insert Event Command" }).getByText("Comment", { exact: true });
    inserts.push(await timedClick(page, count + 1, () => comment.click()));
    const deleteAt = await middleLine(page, middle);
    await deleteAt.hover();
    const remove = deleteAt.getByRole("button", { name: "Delete Command" });
    await remove.waitFor();
    deletes.push(await timedClick(page, count, () => remove.click()));
  }
  const insert = percentile(inserts, 0.5);
  const remove = percentile(deletes, 0.5);
  console.log(`${label} of ${count.toLocaleString("en")} commands:`);
  console.log(`  opening to the list shown ${ms(opening)} (aim: under ${OPEN_AIM_MS} ms)${aim(opening, OPEN_AIM_MS)}`);
  const p95 = percentile(frames, 0.95);
  console.log(
    `  scrolling top to bottom: ${frames.length} frames, median ${ms(percentile(frames, 0.5))}, 95th percentile ${ms(p95)} (aim: under ${FRAME_AIM_MS} ms)${aim(p95, FRAME_AIM_MS)}`,
  );
  console.log(
    `  insert in the middle to the updated list: median of ${EDIT_RUNS} ${ms(insert)} (the first after opening ${ms(inserts[0])}), ` +
      `delete ${ms(remove)} (first ${ms(deletes[0])}) (aim: under ${EDIT_AIM_MS} ms)${aim(Math.max(insert, remove), EDIT_AIM_MS)}`,
  );
  console.log(
    `  rows in the page: ${rows} (the view holds about ${Math.ceil(640 / 28)}; bounded by the view, not the list)`,
  );
}

async function saveTime(page, file) {
  const start = performance.now();
  await page.keyboard.press("Control+s");
  await page.getByTestId("toast").getByText(`Saved changes to ${file}`).waitFor({ timeout: 60_000 });
  return performance.now() - start;
}

requireDevhost();
const root = mkdtempSync(join(tmpdir(), "velk-event-editors-bench-"));
const browser = await launchChromium(["--disable-gpu-vsync", "--disable-frame-rate-limit"]);
let host;
try {
  execFileSync("ruby", [join(repo, "src/rvpacker/testdata/projects/make_projects.rb"), root]);
  const project = join(root, "vxace");
  execFileSync("ruby", [join(repo, "bench/make_long_lists.rb"), project, String(COMMANDS)]);
  host = await startDevhost(project, 19_300);

  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.addInitScript(host.scripts);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByRole("button", { name: "Open Project Folder" }).click();
  await page.getByTestId("sidebar").waitFor();
  await page.getByTestId("loading-project").waitFor({ state: "detached", timeout: 60_000 });
  await page.getByTestId("busy-overlay").waitFor({ state: "detached", timeout: 60_000 });

  await page.getByTestId("canvas-tiles").waitFor({ timeout: 60_000 });
  await page.getByTestId("mode-events").click();
  await measureList(page, "map event page", LONG_LIST, () =>
    page.locator('[data-testid=event-list] [data-event-id="2"]').dblclick(),
  );
  await page.getByTestId("event-save").click();
  const mapSaved = await saveTime(page, "Map001.yaml");
  console.log(`  save of the map (Map001.yaml) after the editor's Save ${ms(mapSaved)}, the toast included`);

  await measureList(page, "common event", LONG_LIST, () => page.locator('[data-tab="CommonEvents"]').click());
  const saved = await saveTime(page, "CommonEvents.yaml");
  console.log(`  save of CommonEvents.yaml ${ms(saved)}, the toast included`);
} finally {
  await browser.close();
  host?.stop();
  rmSync(root, { recursive: true, force: true });
}
