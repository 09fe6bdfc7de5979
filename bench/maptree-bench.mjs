// Map tree benchmark: building and flattening the tree of a 999-map MapInfos, filtering it by a
// search text one keystroke at a time, and the frame times while scrolling the panel in Chromium.
//
//   node bench/maptree-bench.mjs
//
// Prints every figure with its aim; never fails on them.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { chromium } from "playwright-core";
import { importBundled } from "./bundle.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const MAPS = 999;
const BUILD_AIM_MS = 50;
const KEYSTROKE_AIM_MS = 50;
const FRAME_AIM_MS = 16;
const RUNS = 9;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

const aim = (value, limit) => (value > limit ? "  ABOVE AIM" : "");

/** A MapInfos of `count` maps nested a few levels deep, some folded, as the converter writes it. */
function mapInfosText(count) {
  const lines = ["---"];
  for (let id = 1; id <= count; id++) {
    lines.push(
      `${id}: !ruby/object:RPG::MapInfo`,
      `  name: Town ${id}`,
      `  parent_id: ${id <= 9 ? 0 : Math.floor(id / 10)}`,
      `  order: ${count - id}`,
      `  expanded: ${id % 7 !== 0}`,
      "  scroll_x: 0",
      "  scroll_y: 0",
    );
  }
  return lines.join("\n") + "\n";
}

async function measureModel() {
  const { buildMapTree, flattenMapTree } = await importBundled("ui/map/tree/mapTree.ts", "mapTree");
  const { parseYamlList } = await importBundled("ui/foundation/yaml/yamlList.ts", "yamlList");
  const text = mapInfosText(MAPS);
  const files = Array.from({ length: MAPS }, (_, i) => `Map${String(i + 1).padStart(3, "0")}.yaml`);

  const parseTimes = [];
  const buildTimes = [];
  let plain;
  for (let run = 0; run < RUNS; run++) {
    let start = performance.now();
    plain = parseYamlList(text).doc.toJS();
    parseTimes.push(performance.now() - start);
    start = performance.now();
    const rows = flattenMapTree(buildMapTree(files, plain));
    buildTimes.push(performance.now() - start);
    if (rows.length === 0) throw new Error("no rows");
  }
  console.log(
    `MapInfos of ${MAPS} maps (${(text.length / 1024).toFixed(0)} KB): parse ${median(parseTimes).toFixed(1)} ms`,
  );
  console.log(
    `  build and flatten the tree: ${median(buildTimes).toFixed(2)} ms (aim: under ${BUILD_AIM_MS} ms)${aim(median(buildTimes), BUILD_AIM_MS)}`,
  );

  const roots = buildMapTree(files, plain);
  const typed = "Town 12";
  const keystrokeTimes = [];
  for (let run = 0; run < RUNS; run++) {
    for (let length = 1; length <= typed.length; length++) {
      const start = performance.now();
      flattenMapTree(roots, typed.slice(0, length));
      keystrokeTimes.push(performance.now() - start);
    }
  }
  const worst = Math.max(...keystrokeTimes);
  console.log(
    `  filter per keystroke of "${typed}": median ${median(keystrokeTimes).toFixed(2)} ms, worst ${worst.toFixed(2)} ms (aim: under ${KEYSTROKE_AIM_MS} ms)${aim(worst, KEYSTROKE_AIM_MS)}`,
  );
}

const CONTENT_TYPES = { ".js": "text/javascript", ".css": "text/css", ".html": "text/html", ".woff2": "font/woff2" };

async function measureScrolling() {
  const out = mkdtempSync(join(tmpdir(), "velk-maptree-scroll-"));
  const browser = await chromium.launch({
    executablePath: process.env.VELK_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    // Frames are drawn as fast as they can be, so their times are the work and not the display's rate.
    args: ["--no-sandbox", "--disable-gpu", "--disable-gpu-vsync", "--disable-frame-rate-limit", "--no-first-run"],
  });
  try {
    const pagesDir = join(root, "bench/pages");
    await build({
      configFile: false,
      root: pagesDir,
      base: "/",
      logLevel: "silent",
      plugins: [react(), tailwindcss()],
      build: { outDir: out, emptyOutDir: true, rollupOptions: { input: join(pagesDir, "mapTreeScroll.html") } },
    });
    const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
    const origin = "http://bench.invalid";
    await context.route(`${origin}/**`, (route) => {
      const path = new URL(route.request().url()).pathname;
      const file = resolve(out, `.${path}`);
      if (!file.startsWith(out)) return route.fulfill({ status: 404 });
      try {
        return route.fulfill({
          status: 200,
          contentType: CONTENT_TYPES[extname(file)] ?? "application/octet-stream",
          body: readFileSync(file),
        });
      } catch {
        return route.fulfill({ status: 404 });
      }
    });
    const page = await context.newPage();
    await page.goto(`${origin}/mapTreeScroll.html?maps=${MAPS}`);
    await page
      .locator("[data-map-id]")
      .nth(MAPS - 1)
      .waitFor({ state: "attached" });
    await page.evaluate(() => window.__scrollFrames(30, 40));
    const frames = await page.evaluate(() => window.__scrollFrames(300, 40));
    const rows = await page.locator("[data-map-id]").count();
    console.log(
      `scrolling the tree of ${rows} rows in Chromium: frame median ${median(frames).toFixed(1)} ms, 95th percentile ${percentile(frames, 0.95).toFixed(1)} ms (aim: median ${FRAME_AIM_MS} ms at most)${aim(median(frames), FRAME_AIM_MS)}`,
    );
  } finally {
    await browser.close();
    rmSync(out, { recursive: true, force: true });
  }
}

await measureModel();
await measureScrolling();
