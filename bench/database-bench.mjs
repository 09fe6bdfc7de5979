#!/usr/bin/env node
// Times the database editor in Chromium against the test host, on the Items tab of the generated
// project (2,000 items with icons): a filter keystroke to the updated list, the frames while the
// list scrolls from top to bottom, and a keystroke in the name field (patch applied, list and panel
// updated). Prints the figures beside their aims; never fails on them.
//   node bench/database-bench.mjs            (uses $VELK_BUILD_DIR/velk-devhost, default build/)
import { rmSync } from "node:fs";
import { launchChromium, makeBenchProject, openProjectPage, requireDevhost, startDevhost } from "./devhost.mjs";
import { aim, median, ms } from "./figures.mjs";
import { reportKeystrokes, typingTimes } from "./typing.mjs";

const FILTER_AIM_MS = 50;
const FRAME_AIM_MS = 50;

// In the page: the time from a filter change to the frame after the list shows it.
async function filterTimes(page) {
  return page.evaluate(async () => {
    const input = document.querySelector('[data-testid="database-filter"]');
    const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set;
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const times = [];
    for (const text of ["1", "12", "123", "12", "1", "", "item 19", "item 1", "", "9", "99", ""]) {
      await frame();
      const start = performance.now();
      setValue.call(input, text);
      input.dispatchEvent(new Event("input", { bubbles: true }));
      await frame();
      times.push(performance.now() - start);
    }
    return times;
  });
}

// In the page: the frame intervals while the list scrolls from top to bottom.
async function scrollFrames(page) {
  return page.evaluate(async () => {
    const list = document.querySelector('[data-testid="database-list"]');
    list.scrollTop = 0;
    const tasks = [];
    const observer = new PerformanceObserver((entries) => tasks.push(...entries.getEntries().map((e) => e.duration)));
    observer.observe({ type: "longtask" });
    const intervals = [];
    let last = await new Promise((resolve) => requestAnimationFrame(resolve));
    while (list.scrollTop + list.clientHeight < list.scrollHeight - 1) {
      list.scrollTop += 600;
      const now = await new Promise((resolve) => requestAnimationFrame(resolve));
      intervals.push(now - last);
      last = now;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
    observer.disconnect();
    return {
      intervals,
      longestTask: Math.max(0, ...tasks),
      rows: document.querySelectorAll('[data-testid="database-row"]').length,
    };
  });
}

async function heapMb(page) {
  return page.evaluate(() => {
    globalThis.gc?.();
    return performance.memory ? performance.memory.usedJSHeapSize / 1024 / 1024 : NaN;
  });
}

requireDevhost();
const { root, projectDir } = makeBenchProject("velk-database-bench-", [["bench/make_large_project.rb"]]);
const host = await startDevhost(projectDir, 18_900);
const browser = await launchChromium(["--js-flags=--expose-gc", "--enable-precise-memory-info"]);
try {
  const { context, page } = await openProjectPage(browser, host);
  await page.locator('[data-tab="Items"]').click();
  await page.getByTestId("database-row").first().waitFor();
  const count = await page.locator('[data-tab="Items"]').textContent();
  console.log(`Items tab: ${count?.replace(/\D/g, "")} items with icons`);

  const filter = await filterTimes(page);
  console.log(
    `filter keystroke to updated list: median ${ms(median(filter))}, max ${ms(Math.max(...filter))} (aim: under ${FILTER_AIM_MS} ms)${aim(median(filter), FILTER_AIM_MS)}`,
  );

  const { intervals, longestTask, rows } = await scrollFrames(page);
  const worst = Math.max(...intervals);
  console.log(
    `scrolling top to bottom: ${intervals.length} frames, median ${ms(median(intervals))}, worst ${ms(worst)}, longest task ${longestTask ? ms(longestTask) : "none over 50 ms"}, ${rows} rows drawn (aim: no frame over ${FRAME_AIM_MS} ms)${aim(worst, FRAME_AIM_MS)}`,
  );

  const before = await heapMb(page);
  await page.evaluate(() => {
    document.querySelector('[data-testid="database-list"]').scrollTop = 0;
  });
  const keystrokes = await typingTimes(page, "database-name");
  const after = await heapMb(page);
  const selected = page.locator('[data-testid="database-row"][aria-selected="true"]');
  if (!(await selected.textContent())?.includes(keystrokes.text))
    throw new Error("the list does not show the typed name");
  reportKeystrokes("name keystroke", keystrokes);
  console.log(
    `heap after 40 keystrokes: ${before.toFixed(1)} MB -> ${after.toFixed(1)} MB (aim: no per-keystroke copy of the items)`,
  );
  await context.close();
} finally {
  await browser.close();
  host.stop();
  rmSync(root, { recursive: true, force: true });
}
