#!/usr/bin/env node
// Times the global search on the generated 300-map project (with its search data), side by side
// in Chromium against the test host (the page written into a document of the host's origin, its
// command calls not routed) and in the program's real window (WebKitGTK under Xvfb): the
// floors (the conversion's unpack, reading the map files alone and writing them, JSON.parse of the
// index's own fields), the first load of the search index and forced loads after it, split into
// reading, parsing (on the workers), taking the answers in and building, each query the search
// dialog runs, and a Replace All of 5,000 command uses over every map and the common events, with the
// dialog's next load of the index. Both run the same page code (bench/pages/searchMeasure.ts).
// Prints the figures beside their aims; never fails on them.
//   node bench/search-bench.mjs            (uses $VELK_BUILD_DIR, default build/)
//   VELK_BENCH_WINDOW=0 node bench/search-bench.mjs   Chromium only
//   VELK_BENCH_CHROMIUM=0 node bench/search-bench.mjs the window only
import { cpSync, rmSync } from "node:fs";
import { join } from "node:path";
import { bundleForBrowser, openOnHost } from "./browserPage.mjs";
import { launchChromium, makeBenchProject, requireDevhost, startDevhost } from "./devhost.mjs";
import { aim, median, ms } from "./figures.mjs";
import { runInWindow, windowAvailable } from "./windowPage.mjs";

const LOAD_AIM_MS = 1000;
const QUERY_AIM_MS = 100;
const REPLACE_AIM_MS = 5000;

async function inChromium(projectDir) {
  const bundle = await bundleForBrowser("bench/pages/searchBench.ts", "searchBench");
  const host = await startDevhost(projectDir, 18_950);
  const browser = await launchChromium(["--js-flags=--expose-gc", "--enable-precise-memory-info"]);
  try {
    const context = await browser.newContext();
    await context.addInitScript(host.scripts);
    const page = await openOnHost(context, host, bundle);
    const figures = await page.evaluate((path) => window.searchBench.measureSearch(path), projectDir);
    await context.close();
    return figures;
  } finally {
    await browser.close();
    host.stop();
  }
}

async function inWindow(projectDir) {
  if (process.env.VELK_BENCH_WINDOW === "0" || !windowAvailable()) return null;
  return runInWindow({
    html: "searchWindow.html",
    target: "velk-search-window-bench",
    page: "search-window-page",
    define: { __VELK_BENCH_PROJECT__: JSON.stringify(projectDir) },
    resultFile: join(projectDir, "search-window.json"),
  });
}

const split = ({ timings: t }) =>
  `read ${ms(t.readMs)}, parse ${ms(t.parseMs)} on the workers, answer ${ms(t.answerMs)}, build ${ms(t.buildMs)}` +
  (t.kept > 0 ? `; ${t.kept} files' digests kept` : "");

function report(name, figures) {
  if (!figures) {
    console.log(`\n${name}: not measured (no Xvfb or no build)`);
    return;
  }
  if (figures.error) {
    console.log(`\n${name}: failed: ${figures.error}`);
    return;
  }
  console.log(`\n${name}:`);
  console.log(
    `  project: ${figures.maps} maps, ${figures.events.toLocaleString("en")} events, ${figures.problems} files left out`,
  );
  console.log(
    `  floors: the conversion's unpack ${ms(figures.unpackMs)}; reading the map files alone ${ms(figures.readFloorMs)}, ` +
      `writing them back alone ${ms(figures.writeFloorMs)}; ` +
      `JSON.parse of the index's own fields (${(figures.jsonChars / 1e6).toFixed(1)} M characters) ${ms(figures.jsonFloorMs)}`,
  );
  console.log(`  first load of the index (no digest kept): ${ms(figures.first.ms)} (${split(figures.first)})`);
  if (Number.isFinite(figures.indexBytes))
    console.log(
      `  index and kept digests in memory: about ${(figures.indexBytes / 1024 / 1024).toFixed(1)} MB of heap`,
    );
  const forced = figures.forced.map((figure) => figure.ms);
  const middle = figures.forced.find((figure) => figure.ms === median(forced));
  console.log(
    `  forced load, nothing changed: median ${ms(median(forced))} of ${forced.length} (aim: at most ${LOAD_AIM_MS} ms)` +
      `${aim(median(forced), LOAD_AIM_MS)} (${split(middle)})`,
  );
  for (const [query, { times, hits }] of Object.entries(figures.queries)) {
    const value = median(times);
    console.log(
      `  ${query}: ${hits.toLocaleString("en")} hits, median ${ms(value)} (aim: at most ${QUERY_AIM_MS} ms)${aim(value, QUERY_AIM_MS)}`,
    );
  }
  const r = figures.replace;
  console.log(
    `  Replace All of ${r.targets.toLocaleString("en")} text lines over ${r.files} files: ${ms(r.ms)} (aim: at most ${REPLACE_AIM_MS} ms)` +
      `${aim(r.ms, REPLACE_AIM_MS)}; ${r.changed.toLocaleString("en")} changed, ${r.errors} errors`,
  );
  const t = r.timings;
  console.log(
    `    the last read ended at ${ms(t.readMs)}; locate ${ms(t.locateMs)} and change ${ms(t.changeMs)} summed on the readers ` +
      `(${t.excerpts} files through excerpts, ${t.wholes} whole), the last write ended at ${ms(t.writeMs)}, index brought up to date ${ms(t.refreshMs)}`,
  );
  console.log(
    `    then the dialog's load of the index: ${ms(r.reloadMs)}; it finds ${r.found.toLocaleString("en")} of the new lines`,
  );
}

requireDevhost();
const { root, projectDir } = makeBenchProject("velk-search-bench-", [["bench/make_large_project.rb", "--search"]]);
const windowDir = join(root, "WindowProject");
cpSync(projectDir, windowDir, { recursive: true });
try {
  const chromium = process.env.VELK_BENCH_CHROMIUM === "0" ? null : await inChromium(projectDir);
  let window = null;
  try {
    window = await inWindow(windowDir);
  } catch (error) {
    window = { error: error instanceof Error ? error.message : String(error) };
  }
  report("Chromium (test host)", chromium);
  report("the program's window (WebKitGTK)", window);
} finally {
  rmSync(root, { recursive: true, force: true });
}
