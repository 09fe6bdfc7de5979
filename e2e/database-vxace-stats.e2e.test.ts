// A VX Ace game's stats and equipment as its forms show and write them, in Chromium against the
// test host: weapon ATK, enemy Max HP and the actor's initial weapon are entries of `params` and
// `equips`; edited, saved and exported, Ruby finds those entries changed and no VX key added.
import { execFileSync } from "node:child_process";
import { cpSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { PROJECTS, dataDifferences, makeProjects } from "./fixtureProjects";
import { openProjectPage, startDevhost, type Devhost } from "./harness";

// tab, field, what the generated project holds, what is typed, and the entry it is stored in
const EDITS: [string, string, number, number, string][] = [
  ["Weapons", "ATK", 15, 21, "Weapons.rvdata2[1].@params[2]"],
  ["Enemies", "Max HP", 200, 250, "Enemies.rvdata2[1].@params[0]"],
  ["Actors", "Initial Weapon ID", 1, 2, "Actors.rvdata2[1].@equips[0]"],
];

// What Ruby finds on the first weapon, enemy and actor: stats, equipment, and any VX key.
const RUBY_VIEW = `
weapon, enemy, actor = ARGV.map { |path| Marshal.load(File.binread(path))[1] }
v = ->(o, k) { o.instance_variable_get(:"@#{k}").inspect }
puts v[weapon, :params], v[enemy, :params], v[actor, :equips]
puts [weapon, enemy, actor].flat_map(&:instance_variables).select { |n| %i[@atk @maxhp @weapon_id].include?(n) }.inspect
`;

describe("VX Ace stats and equipment", () => {
  let root: string;
  let project: string;
  let devhost: Devhost;
  let page: Page;

  beforeAll(async () => {
    root = makeProjects("velk-vxace-stats-");
    project = join(root, "vxace");
    cpSync(join(project, "Data"), join(root, "original"), { recursive: true });
    devhost = await startDevhost({ pickFolder: project, confirm: "yes" });
    page = await openProjectPage(devhost, 20_000);
  });

  afterAll(async () => {
    await devhost?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("show the values the game holds and save what is typed", async () => {
    for (const [tab, label, held, typed] of EDITS) {
      await page.locator(`[data-tab="${tab}"]`).click();
      const field = page.getByLabel(label, { exact: true });
      await expect.poll(() => field.inputValue(), { timeout: 10_000 }).toBe(String(held));
      await field.fill(String(typed));
      await page.keyboard.press("Control+s");
      await page.getByTestId("toast").getByText(`Saved changes to ${tab}.yaml`).waitFor();
    }
  });

  it("export into entries of params and equips that Ruby loads, with no VX key added", async () => {
    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 15_000 });
    const data = join(project, "Data");
    expect(dataDifferences(join(root, "original"), data, "rvdata2").sort()).toEqual(
      EDITS.map(([, , held, typed, place]) => `${place}: ${held} became ${typed}`).sort(),
    );
    const view = execFileSync(
      "ruby",
      [
        "-r",
        join(PROJECTS, "rpg_classes.rb"),
        "-e",
        RUBY_VIEW,
        ...["Weapons", "Enemies", "Actors"].map((name) => join(data, `${name}.rvdata2`)),
      ],
      { encoding: "utf8" },
    );
    expect(view.trim().split("\n")).toEqual([
      "[0, 0, 21, 0, 0, 0, 0, 0]",
      "[250, 0, 30, 30, 30, 30, 30, 30]",
      "[2, 1, 2, 3, 0]",
      "[]",
    ]);
  });
});
