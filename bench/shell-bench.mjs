#!/usr/bin/env node
// Times the shell in Chromium against the test host: page load to the welcome screen, and picking
// a project to its first screen (the first open includes the automatic unpack), for the small
// end-to-end project and for a generated project of 300 maps.
//   node bench/shell-bench.mjs            (uses $VELK_BUILD_DIR/velk-devhost, default build/)
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { launchChromium, requireDevhost, startDevhost } from "./devhost.mjs";

const repo = resolve(import.meta.dirname, "..");
const fixture = join(repo, "e2e", "fixtures", "make-project.rb");
const RUNS = 3;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function measure(browser, name, maps, port) {
  const welcome = [];
  const open = [];
  for (let run = 0; run < RUNS; run++) {
    const root = mkdtempSync(join(tmpdir(), "velk-shell-bench-"));
    const projectDir = join(root, "Project");
    execFileSync("ruby", [fixture, projectDir, String(maps)]);
    const host = await startDevhost(projectDir, port + run);
    const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
    await context.addInitScript(host.scripts);
    const page = await context.newPage();
    try {
      let start = performance.now();
      await page.goto(host.url);
      await page.getByRole("heading", { name: "Velk Studio" }).waitFor();
      welcome.push(performance.now() - start);

      start = performance.now();
      await page.getByRole("button", { name: "Open Project Folder" }).click();
      await page.getByTestId("sidebar").waitFor();
      await page.getByTestId("loading-project").waitFor({ state: "detached", timeout: 60_000 });
      await page.getByTestId("busy-overlay").waitFor({ state: "detached", timeout: 60_000 });
      open.push(performance.now() - start);
    } finally {
      await context.close();
      host.stop();
      rmSync(root, { recursive: true, force: true });
    }
  }
  const ms = (value) => `${value.toFixed(0)} ms`;
  console.log(`${name}: page load to welcome ${ms(median(welcome))}, pick to first screen ${ms(median(open))}` +
    ` (median of ${RUNS}; includes the 400 ms loading and 600 ms unpack minimums)`);
}

requireDevhost();
const browser = await launchChromium();
try {
  await measure(browser, "e2e project (1 map)", 1, 18_700);
  await measure(browser, "generated project (300 maps)", 300, 18_800);
} finally {
  await browser.close();
}
