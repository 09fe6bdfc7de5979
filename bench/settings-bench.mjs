#!/usr/bin/env node
// Times the settings screens and the troop and tileset forms in Chromium against the test host,
// on a project with 5,000 switches and variables, 2,000 troops and 2,000 tileset sheets: a
// keystroke on System and on Terms, a member edit on Troops, and gathering the sheet choices.
// Prints the figures beside their aims; never fails on them.
//   node bench/settings-bench.mjs            (uses $VELK_BUILD_DIR/velk-devhost, default build/)
import { rmSync } from "node:fs";
import { launchChromium, makeBenchProject, openProjectPage, requireDevhost, startDevhost } from "./devhost.mjs";
import { aim, median, ms } from "./figures.mjs";
import { reportKeystrokes, typingTimes } from "./typing.mjs";

const GATHER_AIM_MS = 200;

async function showTab(page, tab, testId) {
  await page.locator(`[data-tab="${tab}"]`).click();
  await page.getByTestId(testId).first().waitFor();
  await page.evaluate(() => document.activeElement?.blur());
  await page.mouse.move(900, 600);
}

// In the page: from showing another tileset to its form holding the gathered choices, and from
// focusing a sheet drop-down to the frame that lists them all.
async function gatherTimes(page, runs = 6) {
  const gather = [];
  const open = [];
  for (let run = 0; run < runs; run++) {
    const row = page.getByTestId("database-row").nth((run % 2) + 1);
    const start = await page.evaluate(() => performance.now());
    await row.click();
    const times = await page.evaluate(async () => {
      const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      let gathered;
      for (;;) {
        const choices = Number(document.querySelector("[data-choices]")?.getAttribute("data-choices") ?? 0);
        if (choices > 2000) {
          gathered = performance.now();
          break;
        }
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
      await frame();
      const select = document.querySelector('[data-testid="tileset-sheet-A1"]');
      const focus = performance.now();
      select.focus();
      await frame();
      if (select.options.length <= 2000) throw new Error("the drop-down does not list the sheets");
      const opened = performance.now() - focus;
      select.blur();
      return { gathered, opened };
    });
    gather.push(times.gathered - start);
    open.push(times.opened);
  }
  return { gather, open };
}

requireDevhost();
const { root, projectDir } = makeBenchProject("velk-settings-bench-", [
  ["e2e/fixtures/make-project.rb"],
  ["bench/make_settings_project.rb"],
]);
const host = await startDevhost(projectDir, 18_950);
const browser = await launchChromium();
try {
  const { context, page } = await openProjectPage(browser, host);
  console.log("System.yaml with 5,000 switches and 5,000 variables; 2,000 troops; 2,000 tileset sheets");

  await showTab(page, "System", "system-game_title");
  reportKeystrokes("System keystroke (game title)", await typingTimes(page, "system-game_title"));
  await page.keyboard.press("Control+s");
  await page.getByTestId("toast").getByText("Saved changes to System.yaml").waitFor();

  await showTab(page, "Terms", "term-commands-12");
  reportKeystrokes("Terms keystroke (a command)", await typingTimes(page, "term-commands-12"));

  await showTab(page, "Troops", "troop-member");
  const memberY = await page
    .getByTestId("troop-member")
    .first()
    .getByLabel("Y Position")
    .evaluate((input) => {
      input.setAttribute("data-testid", "bench-member-y");
      return input.value;
    });
  if (memberY === "") throw new Error("no member field");
  reportKeystrokes("Troops member edit (Y Position)", await typingTimes(page, "bench-member-y"));

  await showTab(page, "Tilesets", "database-row");
  const { gather, open } = await gatherTimes(page);
  console.log(
    `gathering the sheet choices (2,006 files listed), from showing the tileset: median ${ms(median(gather))}, max ${ms(Math.max(...gather))} (aim: under ${GATHER_AIM_MS} ms)${aim(median(gather), GATHER_AIM_MS)}`,
  );
  console.log(
    `opening a sheet drop-down of 2,000 choices, to the next frame: median ${ms(median(open))}, max ${ms(Math.max(...open))}`,
  );
  await context.close();
} finally {
  await browser.close();
  host.stop();
  rmSync(root, { recursive: true, force: true });
}
