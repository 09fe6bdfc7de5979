#!/usr/bin/env node
// Times the search index held on the reading workers against the index on the
// page, in the program's window and in Chromium, on the generated 300-map project: the full load
// with no digest kept (alternately), beside the unpack, and each query on the page and on the
// workers, with whether the workers' merged hits are the page's.
//   node bench/held-bench.mjs      (VELK_BENCH_WINDOW=0 / VELK_BENCH_CHROMIUM=0: one side only;
//                                   VELK_BENCH_ROUNDS=N: N loads of each kind, 4 unless told)
import { cpSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { bundleForBrowser, openOnHost } from "./browserPage.mjs";
import { launchChromium, requireDevhost, startDevhost } from "./devhost.mjs";
import { aim, median, ms } from "./figures.mjs";
import { ruby } from "./searchProjects.mjs";
import { runInWindow, windowAvailable } from "./windowPage.mjs";

const sides = [
  ...(process.env.VELK_BENCH_WINDOW !== "0" ? ["window"] : []),
  ...(process.env.VELK_BENCH_CHROMIUM !== "0" ? ["chromium"] : []),
];
const maps = process.env.VELK_BENCH_MAPS ?? "300";
const options = { rounds: Number(process.env.VELK_BENCH_ROUNDS ?? 4) };
let port = 19_350 + Math.floor(Math.random() * 500);

function dataCopy(source, root, name) {
  const copy = join(root, name);
  mkdirSync(copy);
  for (const entry of readdirSync(source))
    if (entry !== "YAML" && entry !== "Scripts") cpSync(join(source, entry), join(copy, entry), { recursive: true });
  return copy;
}

async function measured(side, project) {
  try {
    if (side === "window") {
      if (!windowAvailable()) return { error: "no window" };
      return await runInWindow({
        html: "heldWindow.html",
        target: "velk-search-window-bench",
        page: "search-window-page",
        define: { __VELK_BENCH_PROJECT__: JSON.stringify(project), __VELK_BENCH_OPTIONS__: JSON.stringify(options) },
        resultFile: join(project, "held-window.json"),
      });
    }
    const bundle = await bundleForBrowser("bench/pages/heldBench.ts", "heldBench");
    const host = await startDevhost(project, port++);
    const browser = await launchChromium();
    try {
      const context = await browser.newContext();
      await context.addInitScript(host.scripts);
      const page = await openOnHost(context, host, bundle);
      return await page.evaluate(([path, told]) => window.heldBench.measureHeld(path, told), [project, options]);
    } finally {
      await browser.close();
      host.stop();
    }
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}

// The aims: a full load at most 1.5 x the unpack of the same run, a query at most 100 ms.
const LOAD_PER_UNPACK = 1.5;
const QUERY_MS = 100;
const loadAim = (loads, unpackMs) =>
  ` (aim: at most ${LOAD_PER_UNPACK} x the unpack, ${(LOAD_PER_UNPACK * unpackMs).toFixed(0)} ms)` +
  aim(median(loads), LOAD_PER_UNPACK * unpackMs);

const list = (values) => values.map((v) => v.toFixed(0)).join(", ");

requireDevhost();
const root = mkdtempSync(join(tmpdir(), "velk-held-bench-"));
try {
  console.log(
    `load average before: ${loadavg()
      .map((v) => v.toFixed(2))
      .join(" ")}`,
  );
  const source = join(root, "source");
  ruby("bench/make_large_project.rb", source, maps, "--search");
  for (const side of sides) {
    const f = await measured(side, dataCopy(source, root, `measure-${side}`));
    if (!f || f.error) {
      console.log(`${side}: failed: ${f?.error}`);
      continue;
    }
    console.log(
      `\n${side}: ${f.maps} maps (held ${f.heldMaps}), problems ${f.problems} / held ${f.heldProblems}` +
        `${f.sameProblems ? ", the same" : ", NOT THE SAME"}; unpack ${ms(f.unpackMs)}, the fastest of ${list(f.unpackRuns)}`,
    );
    console.log(
      `  full load, index on the page:    median ${ms(median(f.pageLoads))} (${list(f.pageLoads)})` +
        ` = ${(median(f.pageLoads) / f.unpackMs).toFixed(2)} x the unpack${loadAim(f.pageLoads, f.unpackMs)};` +
        ` the page's longest stall median ${ms(median(f.pageStalls))}`,
    );
    console.log(
      `  full load, held on the workers:  median ${ms(median(f.heldLoads))} (${list(f.heldLoads)})` +
        ` = ${(median(f.heldLoads) / f.unpackMs).toFixed(2)} x the unpack${loadAim(f.heldLoads, f.unpackMs)};` +
        ` the page's longest stall median ${ms(median(f.heldStalls))}`,
    );
    for (const [name, q] of Object.entries(f.queries)) {
      console.log(
        `  ${name}: ${q.hits} hits, page median ${ms(median(q.page))}, ` +
          `counts and the first 60 rows from the workers median ${ms(median(q.first))}` +
          ` (aim: at most ${QUERY_MS} ms)${aim(median(q.first), QUERY_MS)}, ` +
          `every hit from the workers median ${ms(median(q.all))}${q.same ? ", the same hits" : ", DIFFERENT HITS"}`,
      );
    }
  }
  console.log(
    `\nload average after: ${loadavg()
      .map((v) => v.toFixed(2))
      .join(" ")}`,
  );
} finally {
  rmSync(root, { recursive: true, force: true });
}
