#!/usr/bin/env node
// The page in the program's real window (build/velk-studio under Xvfb: WebKitGTK, software
// compositing), beside the same page in Chromium against the test host. A script put into the page
// (bench/window/, through the window hook bench/window_bench_hook.cpp, or as Chromium's init
// script) opens a generated project from the recent list and measures inside the page:
//   open      the game-sized project (236 maps, full database) with its first unpack: unpack end
//             to the first map drawn, the sidebar counts after it, files read more than once
//   canvas    a 353 x 450 map: frame times panning at 100 % and 200 %, and the web process's
//             memory over five cycles of zoom steps (window only)
//   commands  a map event page of 1,308 commands: frame times scrolling it, insert and delete
//   bigmap    a map of 15,000 events (about 50 MB of YAML): the longest stall of the page while
//             it opens and while it saves, and whether progress was shown
// Prints every figure beside its aim; never fails on them.
//   node bench/window-bench.mjs [open|canvas|commands|bigmap ...]   (default: all)
//   VELK_BENCH_ENGINES=window|chromium to run one side only
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { requireDevhost } from "./devhost.mjs";
import { closeChromium, hook, inChromium, inWindow, pageScript, studio } from "./windowRunner.mjs";

const repo = resolve(import.meta.dirname, "..");
const LONG_LIST = 1308;
// The canvas's budgets: layer pictures of 24 million pixels and composites of 4 million, 4 bytes each.
const CACHE_BUDGET_MB = 112;

const ms = (v) => (Number.isFinite(v) ? `${v.toFixed(1)} ms` : "n/a");
const above = (v, limit) => (v > limit ? "  ABOVE AIM" : "");
const frames = (s) =>
  `median ${ms(s.median)}, 95th ${ms(s.p95)}, worst ${ms(s.worst)} (${s.count}${s.wholeMs ? ", clock in whole ms" : ""})`;
// A frame at the display's rate, 16.7 ms: read on a whole-millisecond clock it shows as 16 or 17.
const REFRESH_MS = 16.7;
const refreshLimit = (s) => (s.wholeMs ? Math.ceil(REFRESH_MS) : REFRESH_MS);

// ---------------------------------------------------------------- the projects

function ruby(script, ...args) {
  execFileSync("ruby", [join(repo, script), ...args], { stdio: ["ignore", "ignore", "inherit"] });
}

const PROJECTS = {
  open: (dir) => ruby("bench/make_window_projects.rb", dir, "game"),
  canvas: (dir) => ruby("bench/make_window_projects.rb", dir, "canvas"),
  commands: (dir) => {
    const root = join(dir, "..", "commands");
    ruby("src/rvpacker/testdata/projects/make_projects.rb", root);
    execFileSync("mv", [join(root, "vxace"), dir]);
    ruby("bench/make_long_lists.rb", dir, String(LONG_LIST));
  },
  bigmap: (dir) => ruby("bench/make_window_projects.rb", dir, "bigmap"),
};

// ---------------------------------------------------------------- the figures

const REPORTS = {
  open(f) {
    return [
      `unpack ${ms(f.unpack)}; unpack end to first map drawn ${ms(f.firstMapAfterUnpack)} (aim: 1000 ms)${above(f.firstMapAfterUnpack, 1000)}` +
        ` (loading screen ${ms(f.loadingAfterUnpack)}, 400 ms minimum)`,
      `sidebar counts ${ms(f.countsAfterFirstMap)} after the first map; ${f.readsBeforeFirstMap} file reads before it`,
      `files read more than once: ${f.repeated.length === 0 ? "none (aim: none)" : `${f.repeated.join(", ")}  ABOVE AIM`}`,
    ];
  },
  canvas(f) {
    const lines = [];
    for (const [zoom, run] of [
      ["100 %", f.at100],
      ["200 %", f.at200],
    ]) {
      const miss = above(run.intervals.median, refreshLimit(run.intervals)) || above(run.intervals.p95, 33);
      lines.push(
        `pan at ${zoom}: frames ${frames(run.intervals)} (aim: median 16.7, 95th 33)${miss}; drawing ${frames(run.draws)}` +
          (run.cpu.web > 0 ? `; processor a frame: web process ${ms(run.cpu.web)}, program ${ms(run.cpu.ui)}` : ""),
      );
    }
    if (f.memoryBefore > 0) {
      const mb = (kib) => kib / 1024;
      const growth = Math.max(...f.memoryAfterCycles) - f.memoryBefore;
      const aim = CACHE_BUDGET_MB + 100;
      lines.push(
        `web process ${mb(f.memoryBefore).toFixed(0)} MB before, after each zoom cycle ${f.memoryAfterCycles.map((k) => mb(k).toFixed(0)).join(", ")} MB: ` +
          `growth ${mb(growth).toFixed(0)} MB (aim: within the cache budget ${CACHE_BUDGET_MB} MB + 100 MB)${above(mb(growth), aim)}`,
      );
    }
    return lines;
  },
  commands(f) {
    return [
      `scrolling ${LONG_LIST.toLocaleString("en")} commands: frames ${frames(f.scroll.frames)} (aim: 95th 16.7)` +
        above(f.scroll.frames.p95, refreshLimit(f.scroll.frames)) +
        (f.scroll.cpu.web > 0
          ? `; processor a frame: web process ${ms(f.scroll.cpu.web)}, program ${ms(f.scroll.cpu.ui)}`
          : ""),
      `insert to the updated list: median ${ms(f.inserts.median)}, worst ${ms(f.inserts.worst)} (aim: 50)${above(f.inserts.median, 50)}; ` +
        `delete median ${ms(f.deletes.median)}`,
    ];
  },
  bigmap(f) {
    const side = (name, s) =>
      `${name} ${ms(s.ms)}: longest stall ${ms(s.longest)} (aim: under 1000 ms)${above(s.longest, 1000)}, ` +
      `progress ${s.progress ? "shown" : "NOT SHOWN"}`;
    return [side("open", f.open), side("save", f.save)];
  },
};

// ---------------------------------------------------------------- running

const wanted = process.argv.slice(2).filter((name) => name in PROJECTS);
const scenarios = wanted.length > 0 ? wanted : Object.keys(PROJECTS);
const engines = (process.env.VELK_BENCH_ENGINES ?? "window,chromium").split(",");
for (const tool of [studio, hook]) {
  if (!existsSync(tool)) {
    console.error(`missing ${tool}: build first (scripts/build)`);
    process.exit(1);
  }
}
requireDevhost();
const script = await pageScript();
let port = 19_400;
try {
  for (const scenario of scenarios) {
    console.log(`${scenario}:`);
    for (const engine of engines) {
      const root = mkdtempSync(join(tmpdir(), "velk-window-bench-"));
      const project = join(root, "Project");
      try {
        PROJECTS[scenario](project);
        const config = { scenario, project, commands: LONG_LIST };
        const timeout = scenario === "bigmap" ? 1_200_000 : 600_000;
        const figures =
          engine === "window"
            ? await inWindow(script, config, timeout)
            : await inChromium(script, config, project, port++, timeout);
        for (const line of REPORTS[scenario](figures)) console.log(`  ${engine.padEnd(8)} ${line}`);
      } catch (error) {
        console.log(`  ${engine.padEnd(8)} failed: ${error.message}`);
      } finally {
        rmSync(root, { recursive: true, force: true });
      }
    }
  }
} finally {
  await closeChromium();
}
