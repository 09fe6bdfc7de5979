#!/usr/bin/env node
// Times the search for a template's placed copies side by side in the program's real window
// (WebKitGTK under Xvfb) and in Chromium against the test host, on the generated 300-map project
// with copies of template (1, 1) on every tenth map (by their marker) and the map after it (by
// their Ref name): the first search after opening, repeated ones, and deleting a template from the
// picker, beside the unpack and the map files read alone (bench/pages/templateMeasure.ts). Prints
// the figures beside their aims; never fails on them.
//   node bench/template-instances-bench.mjs      (uses $VELK_BUILD_DIR/velk-devhost, default build/)
//   VELK_BENCH_WINDOW=0 / VELK_BENCH_CHROMIUM=0   one side only
import { cpSync, rmSync } from "node:fs";
import { join } from "node:path";
import {
  buildBenchPage,
  launchChromium,
  makeBenchProject,
  openBenchPage,
  requireDevhost,
  startDevhost,
} from "./devhost.mjs";
import { aim, median, ms } from "./figures.mjs";
import { runInWindow, windowAvailable } from "./windowPage.mjs";

const SEARCH_AIM_MS = 1000;
const DELETE_AIM_MS = 2000;

async function inChromium(projectDir) {
  const pageDir = await buildBenchPage("templateBench.html");
  const host = await startDevhost(projectDir, 18_960);
  const browser = await launchChromium();
  try {
    const { context, page } = await openBenchPage(browser, host, pageDir, "templateBench.html");
    await page.waitForFunction(() => window.templateBench !== undefined);
    const figures = await page.evaluate((path) => window.templateBench.measureTemplates(path), projectDir);
    await context.close();
    return figures;
  } finally {
    await browser.close();
    host.stop();
    rmSync(pageDir, { recursive: true, force: true });
  }
}

function inWindow(projectDir) {
  return runInWindow({
    html: "templateWindow.html",
    target: "velk-search-window-bench",
    page: "search-window-page",
    define: { __VELK_BENCH_PROJECT__: JSON.stringify(projectDir) },
    resultFile: join(projectDir, "template-window.json"),
  });
}

function print(side, figures) {
  if (!figures) return console.log(`  ${side}: not measured (no Xvfb or no build)`);
  if (figures.error) return console.log(`  ${side}: failed: ${figures.error}`);
  const search = median(figures.searches);
  const remove = median(figures.deletes);
  const first = figures.searches[0];
  console.log(
    `  ${side}: ${figures.maps} maps, ${figures.instances} copies of the template found; the unpack ${ms(figures.unpackMs)}`,
  );
  console.log(
    `    findTemplateInstances: first ${ms(first)} (aim: at most ${SEARCH_AIM_MS} ms)${aim(first, SEARCH_AIM_MS)}`,
  );
  console.log(
    `      then median ${ms(search)} of ${figures.searches.length} (aim: at most ${SEARCH_AIM_MS} ms)${aim(search, SEARCH_AIM_MS)}`,
  );
  console.log(
    `      for scale, reading the ${figures.megabytes.toFixed(0)} MB of map files one after another through the services: ${ms(figures.readTime)}; ` +
      `finding the copies in the texts once read: ${ms(figures.scanTime)}`,
  );
  console.log(
    `    picker's delete of a template: median ${ms(remove)} (aim: at most ${DELETE_AIM_MS} ms)${aim(remove, DELETE_AIM_MS)}`,
  );
}

requireDevhost();
const { root, projectDir } = makeBenchProject("velk-template-bench-", [
  ["bench/make_large_project.rb"],
  ["bench/add_template_copies.rb"],
]);
try {
  const failed = (error) => ({ error: error instanceof Error ? error.message : String(error) });
  if (process.env.VELK_BENCH_WINDOW !== "0") {
    const copy = join(root, "WindowProject");
    cpSync(projectDir, copy, { recursive: true });
    print("window", windowAvailable() ? await inWindow(copy).catch(failed) : null);
  }
  if (process.env.VELK_BENCH_CHROMIUM !== "0") print("chromium", await inChromium(projectDir).catch(failed));
} finally {
  rmSync(root, { recursive: true, force: true });
}
