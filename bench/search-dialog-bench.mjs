#!/usr/bin/env node
// Times the global search dialog in Chromium against the test host, on the generated 300-map
// project (with its search data): a keystroke in the asset and switch searches until the results
// are drawn, frame times while scrolling over 10,000 results, and a Replace All of an asset name
// used 5,000 times across every map (file by file; the heap it takes while it runs). The page is
// served by Playwright's routing on the host's own origin, so its commands reach the host as the
// program's do. Prints the figures beside their aims; never fails on them.
//   node bench/search-dialog-bench.mjs      (uses $VELK_BUILD_DIR/velk-devhost, default build/)
import { readdirSync, rmSync, statSync } from "node:fs";
import { join } from "node:path";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import {
  buildBenchPage,
  launchChromium,
  makeBenchProject,
  openBenchPage,
  requireDevhost,
  startDevhost,
} from "./devhost.mjs";
import { aim, median, ms } from "./figures.mjs";

const REPLACE_AIM_MS = 5000;
const KEYSTROKE_AIM_MS = 100;
const FRAME_AIM_MS = 50;
const REPLACED_USES = 5000;

const mb = (bytes) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

/** Types `text` one character at a time into the field; the time of each keystroke. */
async function typeTimes(page, testId, text) {
  const times = [];
  for (let n = 1; n <= text.length; n++) {
    times.push(
      await page.evaluate(([id, typed]) => window.searchDialogBench.type(id, typed), [testId, text.slice(0, n)]),
    );
  }
  return times;
}

function keystrokeLine(what, times) {
  const worst = Math.max(...times);
  return `${what}: median ${ms(median(times))}, worst ${ms(worst)} (aim: under ${KEYSTROKE_AIM_MS} ms)${aim(worst, KEYSTROKE_AIM_MS)}`;
}

requireDevhost();
const { root, projectDir } = makeBenchProject("velk-search-dialog-bench-project-", [
  ["bench/make_large_project.rb", "--search"],
]);
const pageDir = await buildBenchPage("searchDialogBench.html", [react(), tailwindcss()]);
const host = await startDevhost(projectDir, 18_960);
// Frames are drawn as fast as they can be, so their times are the work and not the display's rate.
const browser = await launchChromium([
  "--js-flags=--expose-gc",
  "--enable-precise-memory-info",
  "--disable-gpu-vsync",
  "--disable-frame-rate-limit",
]);
try {
  const { context, page } = await openBenchPage(browser, host, pageDir, "searchDialogBench.html", {
    viewport: { width: 1280, height: 840 },
  });
  await page.waitForFunction(() => window.searchDialogBench !== undefined);
  const opened = await page.evaluate((path) => window.searchDialogBench.open(path), projectDir);
  console.log(`dialog open with its index loaded: ${ms(opened)} (not aimed; the index load is timed by search-bench)`);

  const switchTimes = await typeTimes(page, "switches-query", "123");
  console.log(keystrokeLine('switch list filter, typing "123"', switchTimes));
  await page.getByTestId("search-tab-assets").click();
  const assetTimes = await typeTimes(page, "asset-query", "People1");
  const results = await page.evaluate(() => document.querySelector("[data-testid=results-count]")?.textContent ?? "");
  console.log(keystrokeLine(`asset search, typing "People1" (${results})`, assetTimes));

  await page.evaluate(() => window.searchDialogBench.scrollFrames(30, 120));
  const frames = await page.evaluate(() => window.searchDialogBench.scrollFrames(300, 120));
  const worstFrame = Math.max(...frames);
  console.log(
    `scrolling those results: frame median ${ms(median(frames))}, worst ${ms(worstFrame)} (aim: no frame over ${FRAME_AIM_MS} ms)${aim(worstFrame, FRAME_AIM_MS)}`,
  );

  const yamlDir = join(projectDir, "YAML");
  const sizes = readdirSync(yamlDir)
    .filter((f) => /^Map\d+\.yaml$/.test(f))
    .map((f) => statSync(join(yamlDir, f)).size);
  const largest = Math.max(...sizes);
  const total = sizes.reduce((sum, size) => sum + size, 0);
  const replaced = await page.evaluate(
    (uses) => window.searchDialogBench.replace("Town1", "Harbor2", uses),
    REPLACED_USES,
  );
  console.log(
    `Replace All of "Town1" in ${replaced.targets.toLocaleString("en")} of its uses over ${replaced.files} files: ${ms(replaced.time)} ` +
      `(aim: under ${REPLACE_AIM_MS} ms)${aim(replaced.time, REPLACE_AIM_MS)}; ${replaced.changed.toLocaleString("en")} changed, ${replaced.errors} errors`,
  );
  console.log(
    `  heap while it ran: at most ${mb(replaced.heapGrowth)} above the start (garbage not yet collected included), ${mb(replaced.heapLeft)} left after a collection; ` +
      `the largest map file is ${mb(largest)} of text, all map files ${mb(total)}`,
  );
  await context.close();
} finally {
  await browser.close();
  host.stop();
  rmSync(root, { recursive: true, force: true });
  rmSync(pageDir, { recursive: true, force: true });
}
