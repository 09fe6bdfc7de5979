// Page conditions the engines can run, on the test projects of every engine: a new event gets one
// page per condition box, each box ticked without choosing an id; saved with the map and packed
// by the test host, Ruby loads every page of every event of the map with a condition that holds
// all the keys of the engine's class, whole-number ids and a letter for the self switch.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { setUpFixtureProjects } from "./fixtureProjects";
import { openProjectPage, repoRoot, startDevhost, type Devhost } from "./harness";

const CONDITIONS = join(repoRoot, "e2e/fixtures/page-conditions.rb");

// The instance variables of RPG::Event::Page::Condition in each engine's runtime.
const XP_KEYS = [
  "switch1_valid",
  "switch2_valid",
  "variable_valid",
  "self_switch_valid",
  "switch1_id",
  "switch2_id",
  "variable_id",
  "variable_value",
  "self_switch_ch",
];
const VX_KEYS = [...XP_KEYS, "item_valid", "actor_valid", "item_id", "actor_id"];
const XP_BOXES = ["switch1_valid", "switch2_valid", "variable_valid", "self_switch_valid"];
const VX_BOXES = [...XP_BOXES, "item_valid", "actor_valid"];

const ENGINES = [
  { engine: "xp", extension: "rxdata", keys: XP_KEYS, boxes: XP_BOXES },
  { engine: "vx", extension: "rvdata", keys: VX_KEYS, boxes: VX_BOXES },
  { engine: "vxace", extension: "rvdata2", keys: VX_KEYS, boxes: VX_BOXES },
];

type Described = { class: string; ivars: Record<string, { class: string; value: unknown }> };

const projects = setUpFixtureProjects("velk-event-conditions-");
let devhost: Devhost | undefined;
afterAll(async () => {
  await devhost?.stop();
});

describe.each(ENGINES)("page conditions on $engine", ({ engine, extension, keys, boxes }) => {
  it("pack whole from every condition box ticked without an id", async () => {
    const project = join(projects.root, engine);
    devhost = await startDevhost({ pickFolder: project, confirm: "yes" });
    const page = await openProjectPage(devhost);
    await page.getByTestId("canvas-tiles").waitFor();
    await page.getByTestId("mode-events").click();
    await page.getByTestId("event-list").getByRole("button", { name: "New Event" }).click();
    const dialog = page.getByRole("dialog", { name: /^Event #\d+$/ });
    const title = await dialog.getAttribute("aria-label");
    const id = /\d+$/.exec(title ?? "")![0];

    for (const [k, box] of boxes.entries()) {
      if (k > 0) await dialog.getByRole("button", { name: "Add New Page" }).click();
      await dialog.locator(`[data-condition="${box}"] input[type=checkbox]`).check();
    }
    await dialog.getByTestId("event-save").click();
    await dialog.waitFor({ state: "detached" });
    await page.keyboard.press("Control+s");
    await page.getByTestId("toast").getByText("Saved changes to Map001.yaml").waitFor({ timeout: 30_000 });
    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 30_000 });
    await devhost.stop();
    devhost = undefined;

    const packed = JSON.parse(
      execFileSync("ruby", [CONDITIONS, join(project, "Data", `Map001.${extension}`)], { encoding: "utf8" }),
    ) as Record<string, Described[]>;
    expect(packed[id].map((condition) => boxes.filter((box) => condition.ivars[box].value === true))).toEqual(
      boxes.map((box) => [box]),
    );
    for (const [event, pages] of Object.entries(packed)) {
      for (const [n, condition] of pages.entries()) {
        const where = `event ${event}, page ${n + 1}`;
        expect(condition.class, where).toBe("RPG::Event::Page::Condition");
        expect(Object.keys(condition.ivars).sort(), where).toEqual([...keys].sort());
        const classes = Object.fromEntries(Object.entries(condition.ivars).map(([key, v]) => [key, v.class]));
        for (const key of keys.filter((k) => k.endsWith("_id") || k === "variable_value"))
          expect(classes[key], `${where}: ${key}`).toBe("Integer");
        for (const key of keys.filter((k) => k.endsWith("_valid")))
          expect(["TrueClass", "FalseClass"], `${where}: ${key}`).toContain(classes[key]);
        expect(condition.ivars.self_switch_ch, where).toEqual({ class: "String", value: "A" });
      }
    }
  });
});
