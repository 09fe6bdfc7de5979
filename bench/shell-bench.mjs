#!/usr/bin/env node
// Times the shell in Chromium against the test host: the start (the welcome heading, the first
// paint and the page's first command answered; bench/page-bench.mjs gives the first script's
// size); page load to the welcome screen; picking a project to its first screen with the
// automatic first unpack (the unpack's end and the first screen after it apart), the sidebar
// counts filled in after it (with the page's own time spent reading and counting), and opening
// the same project again without an unpack. Projects: the small end-to-end project, a generated
// project of 300 small maps, and a generated game-sized project of 253 data files with a full
// database (large animations, 2,000 items).
//   node bench/shell-bench.mjs            (uses $VELK_BUILD_DIR/velk-devhost, default build/)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchChromium, requireDevhost, startDevhost } from "./devhost.mjs";

const repo = resolve(import.meta.dirname, "..");
const smallFixture = join(repo, "e2e", "fixtures", "make-project.rb");
const largeFixture = join(repo, "bench", "make_large_project.rb");
const RUNS = 3;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const ms = (value) => `${value.toFixed(0)} ms`;

/** Waits until the page has measured its item counts: the time reading and counting, and counting alone. */
async function countsMeasure(page) {
  const handle = await page.waitForFunction(
    () => {
      const all = performance.getEntriesByName("velk:item-counts").at(-1);
      const counting = performance.getEntriesByName("velk:item-counting").at(-1);
      return all && counting ? { all: all.duration, counting: counting.duration } : undefined;
    },
    undefined,
    { timeout: 120_000, polling: 20 },
  );
  return handle.jsonValue();
}

const LONG = { timeout: 120_000 };

// Page-side clock: the click, the overlay's end and the loading screen's end, seen by a mutation
// observer inside the page (the test driver's own waits add their delay under load).
function watchOpening() {
  const times = { click: 0, overlayGone: 0, loadingGone: 0, overlaySeen: false, loadingSeen: false };
  window.__velkOpening = times;
  document.addEventListener("click", () => (times.click ||= performance.now()), { capture: true, once: true });
  const observer = new MutationObserver(() => {
    const overlay = document.querySelector('[data-testid="busy-overlay"]');
    const loading = document.querySelector('[data-testid="loading-project"]');
    if (overlay) times.overlaySeen = true;
    else if (times.overlaySeen && !times.overlayGone) times.overlayGone = performance.now();
    if (loading) times.loadingSeen = true;
    else if (times.loadingSeen && !times.loadingGone) {
      times.loadingGone = performance.now();
      observer.disconnect();
    }
  });
  observer.observe(document.body, { childList: true, subtree: true });
}

async function openAndTime(page, button, unpacks) {
  await page.evaluate(() => performance.clearMeasures());
  await page.evaluate(watchOpening);
  await button.click();
  await page.waitForFunction(() => window.__velkOpening.loadingGone > 0, undefined, { ...LONG, polling: 50 });
  const times = await page.evaluate(() => window.__velkOpening);
  const unpacked = unpacks ? times.overlayGone : times.click;
  const measured = await countsMeasure(page);
  const counted = await page.evaluate(() => performance.getEntriesByName("velk:item-counts").at(-1));
  return {
    unpack: unpacked - times.click,
    firstScreen: times.loadingGone - unpacked,
    total: times.loadingGone - times.click,
    counted: counted.startTime + counted.duration - times.loadingGone,
    reading: measured.all - measured.counting,
    counting: measured.counting,
  };
}

async function measure(browser, name, makeProject, port) {
  const runs = { welcome: [], first: [], again: [] };
  let files = 0;
  for (let run = 0; run < RUNS; run++) {
    const root = mkdtempSync(join(tmpdir(), "velk-shell-bench-"));
    const projectDir = join(root, "Project");
    makeProject(projectDir);
    files = readdirSync(join(projectDir, "Data")).length;
    const host = await startDevhost(projectDir, port + run);
    const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
    await context.addInitScript(host.scripts);
    const page = await context.newPage();
    try {
      const start = performance.now();
      await page.goto(host.url);
      await page.getByRole("heading", { name: "Velk Studio" }).waitFor();
      runs.welcome.push(performance.now() - start);
      runs.first.push(await openAndTime(page, page.getByRole("button", { name: "Open Project Folder" }), true));
      runs.again.push(await openAndTime(page, page.getByTestId("project-button"), false));
    } finally {
      await context.close();
      host.stop();
      rmSync(root, { recursive: true, force: true });
    }
  }
  const of = (list, key) => ms(median(list.map((entry) => entry[key])));
  console.log(`${name} (${files} data files), median of ${RUNS}:`);
  console.log(`  page load to welcome screen ${ms(median(runs.welcome))}`);
  console.log(
    `  first open: pick to unpack end ${of(runs.first, "unpack")} (600 ms minimum), unpack end to first screen ` +
      `${of(runs.first, "firstScreen")} (400 ms minimum), pick to first screen ${of(runs.first, "total")}`,
  );
  console.log(
    `  sidebar counts filled ${of(runs.first, "counted")} after the first screen; page side: reading the files ` +
      `${of(runs.first, "reading")}, counting ${of(runs.first, "counting")}`,
  );
  console.log(
    `  open again without unpack: pick to first screen ${of(runs.again, "total")} (400 ms minimum); counts ` +
      `${of(runs.again, "counted")} later (reading ${of(runs.again, "reading")}, counting ${of(runs.again, "counting")})`,
  );
}

const START_RUNS = 7;

// Inside the page: when the welcome heading is first in the document.
function watchHeading() {
  new MutationObserver((_, observer) => {
    if (!document.querySelector("h1")) return;
    window.__velkHeadingAt = performance.now();
    observer.disconnect();
  }).observe(document, { childList: true, subtree: true });
}

// The page's own clock, from the start of the navigation: the heading in the document, the first
// paint, and the answer to the page's first command (sent once the script has taken the screen over).
function startTimes() {
  const paint = performance.getEntriesByName("first-contentful-paint")[0];
  const answer = performance
    .getEntriesByType("resource")
    .find((entry) => entry.name.includes("get_default_project_path"));
  if (!paint || !answer || window.__velkHeadingAt === undefined) return undefined;
  return { heading: window.__velkHeadingAt, paint: paint.startTime, answer: answer.responseEnd };
}

async function measureStart(browser, port) {
  const root = mkdtempSync(join(tmpdir(), "velk-shell-bench-"));
  const projectDir = join(root, "Project");
  execFileSync("ruby", [smallFixture, projectDir]);
  const host = await startDevhost(projectDir, port);
  const runs = [];
  try {
    for (let run = 0; run < START_RUNS; run++) {
      const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
      await context.addInitScript(host.scripts);
      await context.addInitScript(watchHeading);
      const page = await context.newPage();
      await page.goto(host.url);
      runs.push(await (await page.waitForFunction(startTimes, undefined, { polling: 20 })).jsonValue());
      await context.close();
    }
    const spread = (key) => {
      const values = runs.map((r) => r[key]).sort((a, b) => a - b);
      return `${ms(median(values))} (${ms(values[0])}–${ms(values.at(-1))})`;
    };
    console.log(
      `start, median of ${START_RUNS} fresh pages (min–max): welcome heading in the document ${spread("heading")}` +
        ` (aim: under 350 ms), first paint ${spread("paint")}, first command answered ${spread("answer")}`,
    );
  } finally {
    host.stop();
    rmSync(root, { recursive: true, force: true });
  }
}

requireDevhost();
const browser = await launchChromium();
try {
  await measureStart(browser, 18_690);
  await measure(browser, "e2e project (1 map)", (dir) => execFileSync("ruby", [smallFixture, dir]), 18_700);
  await measure(
    browser,
    "generated project (300 maps)",
    (dir) => execFileSync("ruby", [smallFixture, dir, "300"]),
    18_800,
  );
  await measure(
    browser,
    "game-sized project (236 maps, full database)",
    (dir) => execFileSync("ruby", [largeFixture, dir, "236"]),
    18_900,
  );
} finally {
  await browser.close();
}
