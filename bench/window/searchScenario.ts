// The search as a game maker meets it: the project opened from the recent list, the frames of the
// first map while the search index loads behind it, Ctrl+F two seconds after the map is drawn
// until the dialog shows its first results, and a Replace All of an asset name (the face the
// benchmark gave some Show Texts) from the click to the refreshed results, with where its time
// went (the page's own measures) and the command calls it made.
import {
  byTestId,
  commandCalls,
  frame,
  send,
  sleep,
  spread,
  textElement,
  until,
  whenTrue,
  type Spread,
} from "./pageDriver";

export interface SearchConfig {
  project: string;
  /** The face name to replace, how many uses the results must show, and the name replacing it. */
  face?: string;
  uses?: number;
  newName?: string;
}

const measureEnd = (name: string) => {
  const entry = performance.getEntriesByName(name).at(-1);
  return entry ? entry.startTime + entry.duration : undefined;
};

/** Frame intervals until `done` holds (checked every frame). */
async function framesUntil(done: () => boolean, limitMs: number): Promise<Spread> {
  const intervals: number[] = [];
  const start = performance.now();
  let last = await frame();
  while (!done() && performance.now() - start < limitMs) {
    const now = await frame();
    intervals.push(now - last);
    last = now;
  }
  return spread(intervals);
}

function setInput(input: HTMLInputElement, value: string): void {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  setter.call(input, value);
  input.dispatchEvent(new Event("input", { bubbles: true }));
}

const countText = () => byTestId("results-count")?.textContent ?? "";

function ctrlF(): void {
  window.dispatchEvent(new KeyboardEvent("keydown", { key: "f", ctrlKey: true, bubbles: true, cancelable: true }));
}

/** The search scenario, once the first map is drawn at `drawn`. */
export async function searchAfterOpen(config: SearchConfig, drawn: number): Promise<Record<string, unknown>> {
  // The replacement's question is answered yes, as the user would.
  window.confirm = (() => Promise.resolve(true)) as unknown as typeof window.confirm;
  const loadedIndex = () => measureEnd("velk:search-index") !== undefined;
  const whileLoading = await framesUntil(() => loadedIndex() || performance.now() - drawn > 2000, 2000);
  await sleep(Math.max(0, drawn + 2000 - performance.now()));
  const pressed = performance.now();
  ctrlF();
  // The dialog is drawn before its index is taken; results are shown once a title names them.
  const shown = await whenTrue(
    "the first results",
    () =>
      byTestId("search-dialog") !== null &&
      byTestId("search-loading") === null &&
      byTestId("results-count") !== null &&
      (byTestId("results-title")?.textContent ?? "") !== "",
    120_000,
  );
  // A page that does not say when its index is ready is watched for ten seconds.
  const afterLoad = await framesUntil(loadedIndex, 10_000);
  const indexReady = measureEnd("velk:search-index");
  const indexStart = performance.getEntriesByName("velk:search-index").at(-1)?.startTime;

  let replace: Record<string, unknown> | null = null;
  if (config.face) {
    byTestId("search-tab-assets")!.click();
    const query = await until("the asset query", () => byTestId<HTMLInputElement>("asset-query"));
    setInput(query, config.face);
    await whenTrue("the face's uses", () => countText().includes(`Found ${config.uses} `), 60_000);
    textElement("Replace Asset Name")!.closest("label")!.querySelector("input")!.click();
    setInput(await until("the new name", () => byTestId<HTMLInputElement>("new-asset-name")), config.newName ?? "");
    await frame();
    const callsBefore = commandCalls().length;
    const clicked = performance.now();
    byTestId("replace-all")!.click();
    const refreshed = await whenTrue(
      "the refreshed results",
      () => byTestId("replace-success") !== null && !countText().includes(`Found ${config.uses} `),
      120_000,
    );
    // The shell starts its screens afresh after the dialog's refresh; let that end too.
    await until("the screens afresh", () => measureEnd("velk:replace-screens"), 15_000).catch(() => undefined);
    const steps = Object.fromEntries(
      ["save", "files", "index", "screens"].map((name) => [
        name,
        performance.getEntriesByName(`velk:replace-${name}`).at(-1)?.duration,
      ]),
    );
    const calls = new Map<string, { count: number; ms: number }>();
    for (const call of commandCalls().slice(callsBefore)) {
      const held = calls.get(call.cmd) ?? { count: 0, ms: 0 };
      held.count++;
      held.ms += call.end - call.start;
      calls.set(call.cmd, held);
    }
    replace = {
      ms: refreshed - clicked,
      steps,
      screensEnd: (measureEnd("velk:replace-screens") ?? NaN) - clicked,
      calls: Object.fromEntries(calls),
    };
  }
  const memory = await send({ kind: "memory" });
  return {
    firstResults: shown - pressed,
    indexAfterDrawn: indexReady === undefined ? NaN : indexReady - drawn,
    indexStartAfterDrawn: indexStart === undefined ? NaN : indexStart - drawn,
    whileLoading,
    afterLoad,
    replace,
    hostPeakKib: memory.uiPeakKib ?? 0,
  };
}
