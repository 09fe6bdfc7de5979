#!/usr/bin/env node
// Times the search for a template's placed copies in Chromium against the test host, on the
// generated 300-map project with copies of template (1, 1) on every tenth map (by their marker)
// and the map after it (by their Ref name): the first search after opening, repeated ones, and
// deleting a template from the picker. The page is served on the host's own origin, so its file
// reads reach the host as the program's do. Prints the figures beside their aims; never fails on
// them.
//   node bench/template-instances-bench.mjs      (uses $VELK_BUILD_DIR/velk-devhost, default build/)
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

const SEARCH_AIM_MS = 2000;
const DELETE_AIM_MS = 2000;
const RUNS = 5;

function template(id) {
  return { id, name: "Hero", mapId: 1, eventId: 1, createdAt: 1_700_000_000_000, pages: [] };
}

// In the page: unpack, list the maps, save the template, then the searches and a delete.
async function measure(page, projectPath) {
  return page.evaluate(
    async ({ projectPath, runs, source, spare }) => {
      const b = window.templateBench;
      await b.runRvpacker("unpack", projectPath);
      const mapFiles = b.mapFilesOf(await b.listYamlFiles(projectPath));
      await b.saveTemplate(projectPath, source);
      const searches = [];
      let found = [];
      for (let run = 0; run < runs; run++) {
        const start = performance.now();
        found = await b.findTemplateInstances(projectPath, mapFiles, 1, 1);
        searches.push(performance.now() - start);
      }
      const deletes = [];
      for (let run = 0; run < runs; run++) {
        await b.saveTemplate(projectPath, spare);
        const start = performance.now();
        await b.deleteTemplate(projectPath, spare.id);
        deletes.push(performance.now() - start);
      }
      // What the files alone cost to fetch through the services, for scale, and the page's own
      // share: finding the copies in the texts once they are read.
      const readStart = performance.now();
      const texts = [];
      for (const file of mapFiles) texts.push(await b.readProjectFile(projectPath, `YAML/${file}`));
      const readTime = performance.now() - readStart;
      const scanStart = performance.now();
      for (const text of texts) b.copiesInMapText(text, { mapId: 1, eventId: 1 });
      const scanTime = performance.now() - scanStart;
      const megabytes = texts.reduce((sum, text) => sum + text.length, 0) / 1e6;
      return { maps: mapFiles.length, instances: found.length, searches, deletes, readTime, scanTime, megabytes };
    },
    { projectPath, runs: RUNS, source: template("tpl_map1_ev1"), spare: template("tpl_map1_ev2") },
  );
}

requireDevhost();
const { root, projectDir } = makeBenchProject("velk-template-bench-", [
  ["bench/make_large_project.rb"],
  ["bench/add_template_copies.rb"],
]);
const pageDir = await buildBenchPage("templateBench.html");
const host = await startDevhost(projectDir, 18_960);
const browser = await launchChromium();
try {
  const { context, page } = await openBenchPage(browser, host, pageDir, "templateBench.html");
  await page.waitForFunction(() => window.templateBench !== undefined);
  const figures = await measure(page, projectDir);
  const search = median(figures.searches);
  const remove = median(figures.deletes);
  console.log(`project: ${figures.maps} maps, ${figures.instances} copies of the template found`);
  console.log(
    `findTemplateInstances: first ${ms(figures.searches[0])} (aim: at most ${SEARCH_AIM_MS} ms)${aim(figures.searches[0], SEARCH_AIM_MS)}`,
  );
  console.log(`  then median ${ms(search)} of ${RUNS} (aim: at most ${SEARCH_AIM_MS} ms)${aim(search, SEARCH_AIM_MS)}`);
  console.log(
    `  for scale, reading the ${figures.megabytes.toFixed(0)} MB of map files one after another through the services: ${ms(figures.readTime)}`,
  );
  console.log(`  the page's own share, finding the copies in the texts once read: ${ms(figures.scanTime)}`);
  console.log(
    `picker's delete of a template: median ${ms(remove)} of ${RUNS} (aim: at most ${DELETE_AIM_MS} ms)${aim(remove, DELETE_AIM_MS)}`,
  );
  await context.close();
} finally {
  await browser.close();
  host.stop();
  rmSync(root, { recursive: true, force: true });
  rmSync(pageDir, { recursive: true, force: true });
}
