// The held index's prototype against the index on the page, alternately: the full load with no
// digest kept (the page's index as it loads now, then the workers holding theirs), and queries run
// on the page over the whole index beside the same queries run on the workers and merged.
import { listYamlFiles, runRvpacker } from "../../ui/foundation/host";
import { mapFilesOf } from "../../ui/shell/projectLists";
import { commandDescriber, forgetSearchIndex, loadSearchIndex, type SearchIndex } from "../../ui/search";
import { initialDialogState, type DialogState } from "../../ui/search/dialog/dialogState";
import { findResults } from "../../ui/search/finders/tabResults";
import { loadHeldIndex, type HeldIndex, type QuerySplit } from "../../ui/search/indexing/heldIndex";

const timed = async <T>(run: () => Promise<T>): Promise<[number, T]> => {
  const start = performance.now();
  const result = await run();
  return [performance.now() - start, result];
};

/** About the rows the dialog's list shows at once. */
const FIRST_ROWS = 60;

/** The page thread's longest stall while `run` runs, told by a timer that fires every few milliseconds. */
async function withStalls<T>(run: () => Promise<T>): Promise<[T, number]> {
  let worst = 0;
  let last = performance.now();
  let going = true;
  const tick = () => {
    const now = performance.now();
    worst = Math.max(worst, now - last);
    last = now;
    if (going) setTimeout(tick, 4);
  };
  setTimeout(tick, 4);
  try {
    return [await run(), worst];
  } finally {
    going = false;
  }
}

const QUERIES: Record<string, Partial<DialogState>> = {
  "switch usages (switch 7)": { tab: "switches", selectedSwitch: 7 },
  "variable usages (variable 1)": { tab: "variables", selectedVariable: 1 },
  "Show Text with face Actor1 at index 2": {
    tab: "commands",
    selectedCommand: 101,
    paramConditions: [
      { index: 0, value: "actor1" },
      { index: 1, value: "2" },
    ],
  },
  "all Show Text lines (401)": { tab: "commands", selectedCommand: 401 },
  'asset name "actor", not exact': { tab: "assets", assetQuery: "actor" },
};

async function queries(index: SearchIndex, held: HeldIndex, mapFiles: string[], runs: number) {
  const describe = commandDescriber(index, mapFiles);
  const out: Record<
    string,
    { page: number[]; workers: number[]; first: number[]; hits: number; same: boolean; split?: QuerySplit }
  > = {};
  for (const [name, change] of Object.entries(QUERIES)) {
    const state = { ...initialDialogState, ...change };
    const page: number[] = [];
    const workers: number[] = [];
    const splits: QuerySplit[] = [];
    const first: number[] = [];
    let hits = 0;
    let same = true;
    for (let run = 0; run < runs; run++) {
      const [pageMs, onPage] = await timed(async () => findResults(index, state, describe));
      const [workersMs, merged] = await timed(() => held.find(state));
      page.push(pageMs);
      workers.push(workersMs);
      hits = onPage.length;
      if (run === 0) same = JSON.stringify(onPage) === JSON.stringify(merged);
      if (held.lastSplit) splits.push(held.lastSplit);
      const [firstMs, firstHits] = await timed(() => held.findFirst(state, FIRST_ROWS));
      first.push(firstMs);
      if (run === 0) same &&= firstHits.count === onPage.length;
    }
    out[name] = { page, workers, first, hits, same, split: splits[Math.floor(splits.length / 2)] };
  }
  return out;
}

export async function measureHeld(projectPath: string, { rounds = 4, runs = 7 } = {}) {
  const [unpackMs] = await timed(() => runRvpacker("unpack", projectPath));
  const mapFiles = mapFilesOf(await listYamlFiles(projectPath));
  const pageLoads: number[] = [];
  const heldLoads: number[] = [];
  const pageStalls: number[] = [];
  const heldStalls: number[] = [];
  let index: SearchIndex | undefined;
  let held: HeldIndex | undefined;
  const onPage = async () => {
    forgetSearchIndex();
    const [[ms, loaded], stall] = await withStalls(() =>
      timed(() => loadSearchIndex(projectPath, mapFiles, "vxace", true)),
    );
    pageLoads.push(ms);
    pageStalls.push(stall);
    index = loaded;
  };
  const onWorkers = async () => {
    const [[ms, loaded], stall] = await withStalls(() => timed(() => loadHeldIndex(projectPath, mapFiles, "vxace")));
    heldLoads.push(ms);
    intakes.push(loaded.intakeMs ?? NaN);
    heldStalls.push(stall);
    held = loaded;
  };
  const floorLoads: number[] = [];
  const intakes: number[] = [];
  const onlyReads = async () => {
    const [ms] = await timed(() => loadHeldIndex(projectPath, mapFiles, "vxace", { floor: true }));
    floorLoads.push(ms);
  };
  for (let round = 0; round < rounds; round++) {
    await onlyReads();
    if (round % 2 === 0) {
      await onPage();
      await onWorkers();
    } else {
      await onWorkers();
      await onPage();
    }
  }
  return {
    maps: index!.maps.length,
    heldMaps: held!.maps.length,
    problems: index!.problems.length,
    heldProblems: held!.problems.length,
    sameProblems: JSON.stringify(index!.problems) === JSON.stringify(held!.problems),
    unpackMs,
    pageLoads,
    heldLoads,
    floorLoads,
    intakes,
    pageStalls,
    heldStalls,
    queries: await queries(index!, held!, mapFiles, runs),
  };
}
