// A VX Ace game's stats, equipment, types and troops as its forms show and write them, in Chromium
// against the test host: weapon ATK and Max HP, enemy Max HP and the actor's initial weapon are
// entries of `params` and `equips`; an armor's type is chosen among the game's own armor types; a
// troop member is added with the engine's four keys. Edited, saved and exported, Ruby finds those
// changed and no VX key added. The game's icon sheet, named Iconset.png, is drawn.
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { PROJECTS, dataDifferences, makeProjects } from "./fixtureProjects";
import { messagesOf, openProjectPage, repoRoot, startDevhost, type Devhost } from "./harness";

// tab, field, what the generated project holds, what is typed, and the entry it is stored in
const EDITS: [string, string, number, number, string][] = [
  ["Weapons", "ATK", 15, 21, "Weapons.rvdata2[1].@params[2]"],
  ["Weapons", "Max HP", 0, 200, "Weapons.rvdata2[1].@params[0]"],
  ["Enemies", "Max HP", 200, 250, "Enemies.rvdata2[1].@params[0]"],
  ["Actors", "Initial Weapon ID", 1, 2, "Actors.rvdata2[1].@equips[0]"],
];

// What Ruby finds on the first weapon, enemy, actor, armor and troop: stats, equipment, the
// armor's type, the members' variables, and any VX key.
const RUBY_VIEW = `
weapon, enemy, actor, armor, troop = ARGV.map { |path| Marshal.load(File.binread(path))[1] }
v = ->(o, k) { o.instance_variable_get(:"@#{k}").inspect }
puts v[weapon, :params], v[enemy, :params], v[actor, :equips], v[armor, :atype_id], v[armor, :etype_id]
puts troop.instance_variable_get(:@members).map { |m| [m.class.name, *m.instance_variables] }.inspect
puts [weapon, enemy, actor, armor].flat_map(&:instance_variables).select { |n| %i[@atk @maxhp @weapon_id @kind].include?(n) }.inspect
`;

// The first item of each tab the tests edit, as the generated project names it.
const FIRST_ITEMS: Record<string, string> = {
  Weapons: "Hand Axe",
  Enemies: "Bat",
  Actors: "Eric",
  Armors: "Casual Clothes",
  Troops: "Bat*2",
};

/** Shows a tab once its own first item stands in the panel (labels repeat across tabs). */
async function showTab(page: Page, tab: string) {
  await page.locator(`[data-tab="${tab}"]`).click();
  await expect.poll(() => page.getByTestId("database-name").inputValue()).toBe(FIRST_ITEMS[tab]);
}

async function save(page: Page, tab: string) {
  await page.keyboard.press("Control+s");
  await page.getByTestId("toast").getByText(`Saved changes to ${tab}.yaml`).waitFor();
}

const choices = (page: Page, label: string) =>
  page
    .getByLabel(label, { exact: true })
    .evaluate((select) => [...(select as HTMLSelectElement).options].map((o) => o.text));

describe("VX Ace stats, equipment, types and troops", () => {
  let root: string;
  let project: string;
  let devhost: Devhost;
  let page: Page;

  beforeAll(async () => {
    root = makeProjects("velk-vxace-stats-");
    project = join(root, "vxace");
    cpSync(join(project, "Data"), join(root, "original"), { recursive: true });
    mkdirSync(join(project, "Graphics", "System"), { recursive: true });
    cpSync(join(repoRoot, "icons", "32x32.png"), join(project, "Graphics", "System", "Iconset.png"));
    devhost = await startDevhost({ pickFolder: project, confirm: "yes" });
    page = await openProjectPage(devhost, 20_000);
  });

  afterAll(async () => {
    await devhost?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });

  it("show the values the game holds and save what is typed", async () => {
    for (const [tab, label, held, typed] of EDITS) {
      await showTab(page, tab);
      const field = page.getByLabel(label, { exact: true });
      await expect.poll(() => field.inputValue(), { timeout: 10_000 }).toBe(String(held));
      await field.fill(String(typed));
      await save(page, tab);
    }
  });

  it("draw the icons from the game's sheet, found in another letter case, without a failed read", async () => {
    await showTab(page, "Weapons");
    const icon = page.getByTestId("database-panel").getByTitle("Icon #144");
    await expect
      .poll(() => icon.evaluate((e) => getComputedStyle(e).backgroundImage))
      .toMatch(/^url\("data:image\/png/);
    expect(messagesOf(page).filter((line) => /IconSet/i.test(line))).toEqual([]);
  });

  it("choose an armor's type among the game's armor types, its slot named by the game's terms", async () => {
    await showTab(page, "Armors");
    await expect
      .poll(() => choices(page, "Armor Type"))
      .toEqual(["None", "General Armor", "Magic Armor", "Light Armor", "Heavy Armor", "Small Shield", "Large Shield"]);
    expect(await choices(page, "Equipment Slot")).toEqual(["Shield", "Head", "Body", "Accessory"]);
    expect(await page.getByLabel("Equipment Slot", { exact: true }).inputValue()).toBe("3");
    await page.getByLabel("Armor Type", { exact: true }).selectOption({ label: "Magic Armor" });
    await save(page, "Armors");
  });

  it("add a troop member with no Immortal box", async () => {
    await showTab(page, "Troops");
    await page.getByTestId("troop-add-member").click();
    await expect.poll(() => page.getByTestId("troop-member").count()).toBe(2);
    expect(await page.getByLabel("Immortal").count()).toBe(0);
    await save(page, "Troops");
  });

  it("export into data Ruby loads: params, equips and the armor's type changed, members of four keys, no VX key", async () => {
    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 15_000 });
    const data = join(project, "Data");
    expect(dataDifferences(join(root, "original"), data, "rvdata2").sort()).toEqual(
      [
        ...EDITS.map(([, , held, typed, place]) => `${place}: ${held} became ${typed}`),
        "Armors.rvdata2[1].@atype_id: 1 became 2",
        "Troops.rvdata2[1].@members: 1 items became 2",
      ].sort(),
    );
    const files = ["Weapons", "Enemies", "Actors", "Armors", "Troops"].map((name) => join(data, `${name}.rvdata2`));
    const view = execFileSync("ruby", ["-r", join(PROJECTS, "rpg_classes.rb"), "-e", RUBY_VIEW, ...files], {
      encoding: "utf8",
    });
    const member = '["RPG::Troop::Member", :@enemy_id, :@x, :@y, :@hidden]';
    expect(view.trim().split("\n")).toEqual([
      "[200, 0, 21, 0, 0, 0, 0, 0]",
      "[250, 0, 30, 30, 30, 30, 30, 30]",
      "[2, 1, 2, 3, 0]",
      "2",
      "3",
      `[${member}, ${member}]`,
      "[]",
    ]);
  });
});
