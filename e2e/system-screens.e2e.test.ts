// The Terms and System screens and the troop form in Chromium against the test host, on the
// generated projects of every engine: edits are saved into System.yaml and Troops.yaml, exported,
// and Ruby loads the new values with the engine's classes, nothing else changed.
import { cpSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { dataDifferences, describeData, setUpFixtureProjects } from "./fixtureProjects";
import { openProjectPage, startDevhost, type Devhost } from "./harness";

const ARTIFACTS = join(__dirname, "artifacts");
const SYSTEM_TABS = ["general", "starting", "types", "audio", "graphics", "battleTest"];

const projects = setUpFixtureProjects("velk-system-e2e-");
beforeAll(() => {
  mkdirSync(ARTIFACTS, { recursive: true });
});

interface Case {
  engine: "xp" | "vx" | "vxace";
  ext: string;
  edit: (page: Page) => Promise<void>;
  /** What the saved System.yaml must hold and must not hold. */
  systemHas: RegExp[];
  systemLacks: RegExp[];
  differences: string[];
  facts: Record<string, string>;
}

async function showTab(page: Page, tab: string, screen: string) {
  await page.locator(`[data-tab="${tab}"]`).click();
  await page.getByTestId(screen).waitFor();
  // Away from the sidebar, which widens under the pointer and while it holds the focus.
  await page.evaluate(() => (document.activeElement as HTMLElement | null)?.blur());
  await page.mouse.move(900, 600);
  await page.waitForTimeout(400);
}

async function save(page: Page, file: string) {
  await page.keyboard.press("Control+s");
  await page.getByTestId("toast").getByText(`Saved changes to ${file}`).waitFor();
}

async function chooseSound(page: Page, field: string, name: string) {
  await page.getByTestId(field).getByRole("button").first().click();
  await page.getByPlaceholder("Search files...").fill(name);
  await page.getByText(`Use custom name "${name}"`).click();
  await page.getByRole("button", { name: "Select", exact: true }).click();
  await page.getByTestId(field).getByText(name).waitFor();
}

async function systemScreenshots(page: Page, engine: string) {
  for (const tab of SYSTEM_TABS) {
    await page.getByTestId(`system-tab-${tab}`).click();
    await page.mouse.move(900, 600);
    await page.screenshot({ path: join(ARTIFACTS, `system-${engine}-${tab}.png`) });
  }
  await page.getByTestId("system-tab-general").click();
}

const CASES: Case[] = [
  {
    engine: "xp",
    ext: "rxdata",
    edit: async (page) => {
      await showTab(page, "System", "system-settings");
      await systemScreenshots(page, "xp");
      await page.getByTestId("system-tab-audio").click();
      await chooseSound(page, "sound-slot-1", "003-Decide");
      await showTab(page, "Terms", "terms-editor");
      await page.getByTestId("term-hp").fill("Vigor");
      await save(page, "System.yaml");
    },
    systemHas: [/^decision_se: !ruby\/object:RPG::AudioFile\n {2}name: "003-Decide"\n/m, /^ {2}hp: Vigor$/m],
    systemLacks: [/^sounds:/m],
    differences: [
      'System.rxdata.@words.@hp: "HP" became "Vigor"',
      'System.rxdata.@decision_se.@name: "002-System02" became "003-Decide"',
    ],
    facts: { "System.decision_se": "RPG::AudioFile", "System.sounds": "nil", "System.words": "RPG::System::Words" },
  },
  {
    engine: "vx",
    ext: "rvdata",
    edit: async (page) => {
      await showTab(page, "System", "system-settings");
      await systemScreenshots(page, "vx");
      await showTab(page, "Terms", "terms-editor");
      await page.getByTestId("term-fight").fill("Battle");
      await save(page, "System.yaml");
    },
    systemHas: [/^ {2}fight: Battle$/m],
    systemLacks: [/^ {2}commands:/m],
    differences: ['System.rvdata.@terms.@fight: "Fight" became "Battle"'],
    facts: { "System.terms": "RPG::System::Terms", "System.terms.fight": '"Battle"', "System.terms.commands": "nil" },
  },
  {
    engine: "vxace",
    ext: "rvdata2",
    edit: async (page) => {
      await showTab(page, "Troops", "database-editor");
      await page.getByTestId("database-row").filter({ hasText: "Ambush" }).click();
      await page.getByTestId("troop-add-member").click();
      await page.getByTestId("troop-member").waitFor();
      await save(page, "Troops.yaml");
      await showTab(page, "Terms", "terms-editor");
      await page.getByTestId("term-commands-12").fill("Arms");
      await showTab(page, "System", "system-settings");
      await page.getByTestId("tone-red").fill("40");
      await expect
        .poll(() => page.getByTestId("tone-preview").evaluate((e) => getComputedStyle(e).backgroundColor))
        .toBe("rgb(70, 38, 56)");
      await save(page, "System.yaml");
      await systemScreenshots(page, "vxace");
    },
    systemHas: [/^window_tone: !ruby\/object:Tone\n {2}red: 40\.0$/m],
    systemLacks: [],
    differences: [
      "System.rvdata2.@terms: added @commands",
      "System.rvdata2.@window_tone.@red: 0.0 became 40.0",
      "Troops.rvdata2[2].@members: 0 items became 1",
    ],
    facts: {
      "System.terms.commands": "23 items",
      "System.terms.commands.12": '"Arms"',
      "System.terms.commands.11": '""',
      "System.window_tone": "Tone",
      "Troops.2.members.0": "RPG::Troop::Member",
      "Troops.2.members.0.enemy_id": "1",
      "Troops.2.members.0.x": "200",
      "Troops.2.members.0.y": "150",
    },
  },
];

describe.each(CASES)("Terms and System on $engine", (c) => {
  let devhost: Devhost;
  let page: Page;
  let project: string;

  beforeAll(async () => {
    project = join(projects.root, c.engine);
    cpSync(join(project, "Data"), join(projects.root, `${c.engine}-original`), { recursive: true });
    devhost = await startDevhost({ pickFolder: project, confirm: "yes" });
    page = await openProjectPage(devhost, 15_000);
  });

  afterAll(async () => {
    await devhost?.stop();
  });

  it("saves the edits into System.yaml, keeping the engine's objects", async () => {
    await c.edit(page);
    const system = readFileSync(join(project, "YAML", "System.yaml"), "utf8");
    for (const pattern of c.systemHas) expect(system).toMatch(pattern);
    for (const pattern of c.systemLacks) expect(system).not.toMatch(pattern);
  });

  it("exports data Ruby loads with the new values and the engine's classes", async () => {
    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 15_000 });
    const found = dataDifferences(join(projects.root, `${c.engine}-original`), join(project, "Data"), c.ext);
    expect(found.sort()).toEqual([...c.differences].sort());
    expect(describeData(join(project, "Data"), c.ext, Object.keys(c.facts))).toEqual(c.facts);
  });
});
