// The index held on the workers against the index on the page, alternately: the full load with no
// digest kept (the page's index as it loads now, then the workers holding theirs), and queries run
// on the page over the whole index beside the same queries run on the workers and merged.
import { listYamlFiles, runRvpacker } from "../../ui/foundation/host";
import { mapFilesOf } from "../../ui/shell/projectLists";
import { commandDescriber, forgetSearchIndex, loadSearchIndex, type SearchIndex } from "../../ui/search";
import { initialDialogState, type DialogState } from "../../ui/search/dialog/dialogState";
import { findResults } from "../../ui/search/finders/tabResults";
import { loadHeldSource, type LoadedSource } from "../../ui/search/indexing/heldSource";
import type { SearchSource } from "../../ui/search/indexing/searchSource";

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

const OTHER_QUERY: DialogState = { ...initialDialogState, tab: "switches", selectedSwitch: 9999 };

async function queries(index: SearchIndex, held: SearchSource, mapFiles: string[], runs: number) {
  const describe = commandDescriber(index, mapFiles);
  const out: Record<string, { page: number[]; first: number[]; all: number[]; hits: number; same: boolean }> = {};
  for (const [name, change] of Object.entries(QUERIES)) {
    const state = { ...initialDialogState, ...change };
    const page: number[] = [];
    const first: number[] = [];
    const all: number[] = [];
    let hits = 0;
    let same = true;
    for (let run = 0; run < runs; run++) {
      const [pageMs, onPage] = await timed(async () => findResults(index, state, describe));
      // Each worker keeps its last query's hits: another query first, so that this one searches.
      await held.query(OTHER_QUERY, 0);
      const [firstMs, firstHits] = await timed(() => held.query(state, FIRST_ROWS));
      await held.query(OTHER_QUERY, 0);
      const [allMs, merged] = await timed(() => held.allHits(state));
      page.push(pageMs);
      first.push(firstMs);
      all.push(allMs);
      hits = onPage.length;
      if (run === 0) same = JSON.stringify(onPage) === JSON.stringify(merged) && firstHits.count === onPage.length;
    }
    out[name] = { page, first, all, hits, same };
  }
  return out;
}

export async function measureHeld(projectPath: string, { rounds = 4, runs = 7, unpacks = 3 } = {}) {
  // The aims' floor: the fastest of a few unpacks. The first, into a folder without YAML, is the
  // fastest as a rule; those over files already written take longer.
  const unpackRuns: number[] = [];
  for (let run = 0; run < unpacks; run++) unpackRuns.push((await timed(() => runRvpacker("unpack", projectPath)))[0]);
  const unpackMs = Math.min(...unpackRuns);
  const mapFiles = mapFilesOf(await listYamlFiles(projectPath));
  const pageLoads: number[] = [];
  const heldLoads: number[] = [];
  const pageStalls: number[] = [];
  const heldStalls: number[] = [];
  let index: SearchIndex | undefined;
  let held: LoadedSource | undefined;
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
    held?.release();
    forgetSearchIndex();
    const [[ms, loaded], stall] = await withStalls(() => timed(() => loadHeldSource(projectPath, mapFiles, "vxace")));
    heldLoads.push(ms);
    heldStalls.push(stall);
    held = loaded;
  };
  for (let round = 0; round < rounds; round++) {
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
    unpackRuns,
    pageLoads,
    heldLoads,
    pageStalls,
    heldStalls,
    queries: await queries(index!, held!, mapFiles, runs),
  };
}
