#!/usr/bin/env node
// Times the global search side by side in the program's real window (WebKitGTK under Xvfb) and in
// Chromium against the test host, on the generated 300-map project (with its search data), the
// game-sized project and the generated 1,000-map project. Per project and side:
//   - the page as a game maker meets it (bench/window/searchScenario.ts): the project opened from
//     the recent list and unpacked, when the search index starts and is ready after the first map
//     is drawn, the frames while it loads,
//     Ctrl+F two seconds after the map is drawn until the dialog's first results, beside the
//     unpack; on the game project a Replace All of a face name (101 uses in 47 maps) from the
//     dialog's button to its refreshed results;
//   - the measurements of bench/pages/searchMeasure.ts: the floors (the conversion's unpack,
//     reading the map files alone, JSON.parse of the index's own fields), the first load of the
//     index and forced loads after it with their split, each query, a map saved then the next
//     search, and Replace All of 101 text lines in 47 files and of 5,000 over every map, beside
//     writing the same files back alone;
// and the test host's peak memory while it reads the 1,000 maps' values as the index does.
// Prints every figure beside its aim; never fails on them.
//   node bench/search-bench.mjs            (uses $VELK_BUILD_DIR, default build/)
//   VELK_BENCH_WINDOW=0 / VELK_BENCH_CHROMIUM=0   one side only
//   VELK_BENCH_LARGE=0                            without the 1,000-map project
import { cpSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from "node:fs";
import { loadavg, tmpdir } from "node:os";
import { join } from "node:path";
import { bundleForBrowser, openOnHost } from "./browserPage.mjs";
import { launchChromium, requireDevhost, startDevhost } from "./devhost.mjs";
import { aim, median, ms } from "./figures.mjs";
import { FACE, FACE_USES, NEW_FACE, hostPeakOfValues, ruby, spreadFace, unpackOnHost } from "./searchProjects.mjs";
import { runInWindow, windowAvailable } from "./windowPage.mjs";
import { closeChromium, inChromium, inWindow, pageScript, windowBuilt } from "./windowRunner.mjs";

const AIMS = {
  firstResults: 1000,
  firstResultsPerUnpack: 2,
  loadPerUnpack: 1.5,
  query: 100,
  saveOverRead: 200,
  replaceSmall: 1500,
  replaceLarge: 2000,
  hostPeakMb: 500,
};
const withWindow = process.env.VELK_BENCH_WINDOW !== "0";
const withChromium = process.env.VELK_BENCH_CHROMIUM !== "0";
let port = 18_950;

// ---------------------------------------------------------------- the projects

/** A fresh copy of the project's binary data only (its YAML, if any, left behind). */
function dataCopy(source, root, name) {
  const copy = join(root, name);
  mkdirSync(copy);
  for (const entry of readdirSync(source)) {
    if (entry !== "YAML" && entry !== "Scripts") cpSync(join(source, entry), join(copy, entry), { recursive: true });
  }
  return copy;
}

function wholeCopy(source, root, name) {
  const copy = join(root, name);
  cpSync(source, copy, { recursive: true });
  return copy;
}

// ---------------------------------------------------------------- the two kinds of run

async function measured(side, project, options) {
  try {
    if (side === "window") {
      if (!windowAvailable()) return null;
      return await runInWindow({
        html: "searchWindow.html",
        target: "velk-search-window-bench",
        page: "search-window-page",
        define: {
          __VELK_BENCH_PROJECT__: JSON.stringify(project),
          __VELK_BENCH_OPTIONS__: JSON.stringify(options),
        },
        resultFile: join(project, "search-window.json"),
      });
    }
    const bundle = await bundleForBrowser("bench/pages/searchBench.ts", "searchBench");
    const host = await startDevhost(project, port++);
    const browser = await launchChromium(["--js-flags=--expose-gc", "--enable-precise-memory-info"]);
    try {
      const context = await browser.newContext();
      await context.addInitScript(host.scripts);
      const page = await openOnHost(context, host, bundle);
      return await page.evaluate(([path, opts]) => window.searchBench.measureSearch(path, opts), [project, options]);
    } finally {
      await browser.close();
      host.stop();
    }
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}

let script;
async function scenario(side, project, config) {
  try {
    if (side === "window" && !windowBuilt()) return null;
    script ??= await pageScript();
    const full = { scenario: "search", project, ...config };
    return side === "window"
      ? await inWindow(script, full, 900_000)
      : await inChromium(script, full, project, port++, 900_000);
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error) };
  }
}

// ---------------------------------------------------------------- the figures

const frames = (s) =>
  s && s.count > 0 ? `median ${ms(s.median)}, 95th ${ms(s.p95)}, worst ${ms(s.worst)} (${s.count})` : "none";
const split = ({ timings: t }) =>
  `read ${ms(t.readMs)}, parse ${ms(t.parseMs)} on the workers, answer ${ms(t.answerMs)}, build ${ms(t.buildMs)}` +
  (t.kept > 0 ? `; ${t.kept} files' digests kept` : "");
const failed = (f) => (!f ? "not measured (no Xvfb or no build)" : f.error ? `failed: ${f.error}` : null);

function openLines(f) {
  const why = failed(f);
  if (why) return [`opening and the first search: ${why}`];
  const unpack = f.unpack;
  const lines = [
    `opened ${unpack === undefined ? "(already unpacked)" : `with the unpack ${ms(unpack)}`}, first map drawn ${ms(f.firstMap)} after the click; ` +
      `index started ${ms(f.indexStartAfterDrawn)} and ready ${ms(f.indexAfterDrawn)} after the map`,
    `frames while the index loads: before Ctrl+F ${frames(f.whileLoading)}; after it ${frames(f.afterLoad)} (aim: median 16.7, 95th 33)` +
      aim(Math.max(f.whileLoading?.p95 ?? 0, f.afterLoad?.p95 ?? 0), 33),
  ];
  const first = f.firstResults;
  const limit =
    unpack === undefined ? AIMS.firstResults : Math.max(AIMS.firstResults, AIMS.firstResultsPerUnpack * unpack);
  lines.push(
    `first search results ${ms(first)} after Ctrl+F pressed 2 s after the first map (aim: at most ${limit.toFixed(0)} ms` +
      `${unpack === undefined ? "" : `, the larger of 1000 ms and 2 x the unpack`})${aim(first, limit)}`,
  );
  if (f.replace) {
    const r = f.replace;
    const steps = Object.entries(r.steps ?? {})
      .map(([name, value]) => `${name} ${Number.isFinite(value) ? ms(value) : "n/a"}`)
      .join(", ");
    lines.push(
      `Replace All of ${FACE_USES} uses of a face in 47 maps, from the button to the refreshed results: ${ms(r.ms)} ` +
        `(aim: at most ${AIMS.replaceSmall} ms)${aim(r.ms, AIMS.replaceSmall)}; steps: ${steps}; the screens afresh ended at ${ms(r.screensEnd)}`,
    );
  }
  if (f.hostPeakKib > 0) lines.push(`the program's peak memory: ${(f.hostPeakKib / 1024).toFixed(0)} MB`);
  return lines;
}

function replaceLine(what, r, limit) {
  if (!r) return `${what}: not run`;
  const t = r.timings;
  return (
    `${what}, ${r.targets.toLocaleString("en")} text lines over ${r.files} files: ${ms(r.ms)} (aim: at most ${limit} ms)` +
    `${aim(r.ms, limit)}, writing the same files back alone ${ms(r.writeFloorMs)}; ${r.changed.toLocaleString("en")} changed, ${r.errors} errors; ` +
    `last read at ${ms(t.readMs)}, locate ${ms(t.locateMs)} and change ${ms(t.changeMs)} summed on the readers ` +
    `(${t.excerpts} excerpts, ${t.wholes} whole), last write at ${ms(t.writeMs)}; the dialog's next index ${ms(r.reloadMs)}, ` +
    `${r.found.toLocaleString("en")} new lines found`
  );
}

function measureLines(f, queryAim) {
  const why = failed(f);
  if (why) return [`measurements: ${why}`];
  const loadLimit = AIMS.loadPerUnpack * f.unpackMs;
  const forced = f.forced.map((figure) => figure.ms);
  const middle = f.forced.find((figure) => figure.ms === median(forced));
  const lines = [
    `project: ${f.maps} maps, ${f.events.toLocaleString("en")} events, ${f.problems} files left out`,
    `floors: the unpack ${ms(f.unpackMs)}; reading the map files alone ${ms(f.readFloorMs)}; ` +
      `JSON.parse of the index's own fields (${(f.jsonChars / 1e6).toFixed(1)} M characters) ${ms(f.jsonFloorMs)}`,
    `first load of the index (no digest kept): ${ms(f.first.ms)} (aim: at most 1.5 x the unpack, ${loadLimit.toFixed(0)} ms)` +
      `${aim(f.first.ms, loadLimit)} (${split(f.first)})`,
    `forced load, nothing changed: median ${ms(median(forced))} of ${forced.length} (${split(middle)})`,
  ];
  // A collection can free more than the index holds (the browser's own buffers): no figure then.
  if (Number.isFinite(f.indexBytes) && f.indexBytes > 0)
    lines.push(`index and kept digests in memory: about ${(f.indexBytes / 1024 / 1024).toFixed(1)} MB of heap`);
  for (const [query, { times, hits }] of Object.entries(f.queries)) {
    const value = median(times);
    lines.push(
      `${query}: ${hits.toLocaleString("en")} hits, median ${ms(value)}` +
        (queryAim ? ` (aim: at most ${AIMS.query} ms)${aim(value, AIMS.query)}` : " (the aim is on 300 maps)"),
    );
  }
  const s = f.save;
  lines.push(
    `a map saved, then a search: ${ms(s.ms)}, the file's read alone ${ms(s.readMs)} (aim: at most ${AIMS.saveOverRead} ms plus that)` +
      `${aim(s.ms - s.readMs, AIMS.saveOverRead)}${s.found ? "" : "; the saved value was NOT FOUND"}`,
  );
  lines.push(replaceLine("Replace All, small", f.replaceSmall, AIMS.replaceSmall));
  lines.push(replaceLine("Replace All, large", f.replace, AIMS.replaceLarge));
  return lines;
}

function print(title, bySide) {
  console.log(`\n${title}:`);
  for (const [side, lines] of bySide) for (const line of lines) console.log(`  ${side.padEnd(8)} ${line}`);
}

// ---------------------------------------------------------------- running

requireDevhost();
const sides = [...(withWindow ? ["window"] : []), ...(withChromium ? ["chromium"] : [])];
const root = mkdtempSync(join(tmpdir(), "velk-search-bench-"));
try {
  console.log(
    `load average before: ${loadavg()
      .map((v) => v.toFixed(2))
      .join(" ")}`,
  );
  const projects = [
    { name: "300 maps", make: ["bench/make_large_project.rb", "300", "--search"], replaceLarge: true, queryAim: true },
    { name: "the game-sized project", make: ["bench/make_window_projects.rb", "game"], face: true },
  ];
  if (process.env.VELK_BENCH_LARGE !== "0")
    projects.push({ name: "1,000 maps", make: ["bench/make_large_project.rb", "1000", "--search"], memory: true });
  for (const project of projects) {
    const n = projects.indexOf(project);
    const source = join(root, `source-${n}`);
    ruby(project.make[0], source, ...project.make.slice(1));
    let faced;
    if (project.face) {
      faced = wholeCopy(source, root, "faced");
      await unpackOnHost(faced, port++);
      spreadFace(faced);
    }
    const bySide = [];
    for (const side of sides) {
      const lines = [];
      const open = project.face
        ? await scenario(side, wholeCopy(faced, root, `open-${n}-${side}`), {
            face: FACE,
            uses: FACE_USES,
            newName: NEW_FACE,
          })
        : await scenario(side, dataCopy(source, root, `open-${n}-${side}`), { unpacks: true });
      lines.push(...openLines(open));
      if (!project.face) {
        const options = { replaceLarge: Boolean(project.replaceLarge) };
        const figures = await measured(side, dataCopy(source, root, `measure-${n}-${side}`), options);
        lines.push(...measureLines(figures, Boolean(project.queryAim)));
      }
      bySide.push([side, lines]);
    }
    if (project.memory) {
      const copy = dataCopy(source, root, "memory");
      await unpackOnHost(copy, port++);
      const peak = await hostPeakOfValues(copy, port++);
      const mb = peak.peakKib / 1024;
      bySide.push([
        "host",
        [
          `the test host's peak memory reading the ${peak.files} maps' values as the index does: ${mb.toFixed(0)} MB ` +
            `(${(peak.startKib / 1024).toFixed(0)} MB at its start; aim: under ${AIMS.hostPeakMb} MB)${aim(mb, AIMS.hostPeakMb)}`,
        ],
      ]);
    }
    print(project.name, bySide);
  }
  console.log(
    `\nload average after: ${loadavg()
      .map((v) => v.toFixed(2))
      .join(" ")}`,
  );
} finally {
  await closeChromium();
  rmSync(root, { recursive: true, force: true });
}
