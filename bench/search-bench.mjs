#!/usr/bin/env node
// Times the global search in Chromium against the test host, on the generated 300-map project
// (with its search data): a forced load of the search index through the page's real services, and
// each query the search dialog runs (switch usages, variable usages, a command with two parameter
// conditions, a non-exact asset name, the structure of a 30-command list). The page is served by
// Playwright's routing on the host's own origin, so its command calls reach the host as the
// program's do. Prints the figures beside their aims; never fails on them.
//   node bench/search-bench.mjs            (uses $VELK_BUILD_DIR/velk-devhost, default build/)
import { rmSync } from "node:fs";
import {
  buildBenchPage,
  launchChromium,
  makeBenchProject,
  openBenchPage,
  requireDevhost,
  startDevhost,
} from "./devhost.mjs";
import { aim, median, ms } from "./figures.mjs";

const LOAD_AIM_MS = 2000;
const QUERY_AIM_MS = 100;
const LOADS = 5;
const RUNS = 7;

// In the page: unpack, list the maps, then the loads and the queries.
async function measure(page, projectPath) {
  return page.evaluate(
    async ({ projectPath, loads, runs }) => {
      const s = window.searchBench;
      await s.runRvpacker("unpack", projectPath);
      const mapFiles = s.mapFilesOf(await s.listYamlFiles(projectPath));
      const heap = () => {
        globalThis.gc?.();
        return performance.memory ? performance.memory.usedJSHeapSize : NaN;
      };
      const loadTimes = [];
      let index;
      const before = heap();
      for (let run = 0; run < loads; run++) {
        index = undefined;
        const start = performance.now();
        index = await s.loadSearchIndex(projectPath, mapFiles, "vxace", true);
        loadTimes.push(performance.now() - start);
      }
      const indexBytes = heap() - before;
      // What the files alone cost to fetch through the services, for scale.
      const readStart = performance.now();
      await Promise.all(mapFiles.map((file) => s.readProjectFile(projectPath, `YAML/${file}`)));
      const readTime = performance.now() - readStart;
      const describe = s.commandDescriber(index, mapFiles);
      const list = index.commonEvents[0].list;
      const queries = {
        "switch usages (switch 7)": () => s.findSwitchUsages(index, 7, describe),
        "variable usages (variable 1)": () => s.findVariableUsages(index, 1, describe),
        "Show Text with face Actor1 at index 2": () =>
          s.findCommandUsages(
            index,
            101,
            {
              paramConditions: [
                { index: 0, value: "actor1" },
                { index: 1, value: "2" },
              ],
            },
            describe,
          ),
        'asset name "actor", not exact': () => s.findAssetUsages(index, "actor"),
        [`structure of a ${s.trimTrailingEnds(list).length}-command list`]: () =>
          s.findMatchingCommandLists(index, list, {}),
      };
      const results = {};
      for (const [name, query] of Object.entries(queries)) {
        const times = [];
        let hits = 0;
        for (let run = 0; run < runs; run++) {
          const start = performance.now();
          hits = query().length;
          times.push(performance.now() - start);
        }
        results[name] = { times, hits };
      }
      const events = index.maps.reduce((sum, map) => sum + map.events.length, 0);
      return {
        maps: index.maps.length,
        events,
        problems: index.problems.length,
        loadTimes,
        readTime,
        indexBytes,
        results,
      };
    },
    { projectPath, loads: LOADS, runs: RUNS },
  );
}

requireDevhost();
const { root, projectDir } = makeBenchProject("velk-search-bench-", [["bench/make_large_project.rb", "--search"]]);
const pageDir = await buildBenchPage("searchBench.html");
const host = await startDevhost(projectDir, 18_950);
const browser = await launchChromium(["--js-flags=--expose-gc", "--enable-precise-memory-info"]);
try {
  const { context, page } = await openBenchPage(browser, host, pageDir, "searchBench.html");
  await page.waitForFunction(() => window.searchBench !== undefined);
  const figures = await measure(page, projectDir);

  const load = median(figures.loadTimes);
  console.log(
    `project: ${figures.maps} maps, ${figures.events.toLocaleString("en")} events, ${figures.problems} files left out`,
  );
  console.log(
    `forced loadSearchIndex: median ${ms(load)} of ${LOADS} (first ${ms(figures.loadTimes[0])}) (aim: at most ${LOAD_AIM_MS} ms)${aim(load, LOAD_AIM_MS)}`,
  );
  console.log(`  for scale, reading the map files alone through the services: ${ms(figures.readTime)}`);
  console.log(`index in memory: about ${(figures.indexBytes / 1024 / 1024).toFixed(1)} MB of heap (no tile data kept)`);
  for (const [name, { times, hits }] of Object.entries(figures.results)) {
    const value = median(times);
    console.log(
      `${name}: ${hits.toLocaleString("en")} hits, median ${ms(value)} of ${RUNS} (aim: at most ${QUERY_AIM_MS} ms)${aim(value, QUERY_AIM_MS)}`,
    );
  }
  await context.close();
} finally {
  await browser.close();
  host.stop();
  rmSync(root, { recursive: true, force: true });
  rmSync(pageDir, { recursive: true, force: true });
}
