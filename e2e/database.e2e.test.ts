// The database editor in Chromium against the test host: edit an actor, undo and redo with the
// buttons and the keys, save, export, and let Ruby compare the packed data with the original.
import { execFileSync, spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { PROJECTS } from "./fixtureProjects";
import { openProjectPage, startDevhost } from "./harness";

const ARTIFACTS = join(__dirname, "artifacts");
const TABS = [
  "Actors",
  "Classes",
  "Skills",
  "Items",
  "Weapons",
  "Armors",
  "Enemies",
  "Troops",
  "States",
  "Animations",
  "Tilesets",
];

type Devhost = Awaited<ReturnType<typeof startDevhost>>;

interface Case {
  engine: "xp" | "vxace";
  ext: string;
  /** Writes the project into the folder and answers the project folder. */
  make: (root: string) => string;
  first: string;
  renamed: string;
  field: string;
  key: string;
  before: number;
  after: number;
  /** A tab whose first item's name is not UTF-8 text. */
  binaryTab?: string;
}

const CASES: Case[] = [
  {
    engine: "xp",
    ext: "rxdata",
    make: (root) => {
      execFileSync("ruby", [join(PROJECTS, "make_projects.rb"), root]);
      return join(root, "xp");
    },
    first: "Aluxes",
    renamed: "Alex the Brave",
    field: "Initial Level",
    key: "initial_level",
    before: 1,
    after: 7,
    binaryTab: "States",
  },
  {
    engine: "vxace",
    ext: "rvdata2",
    make: (root) => {
      const dir = join(root, "Quest");
      execFileSync("ruby", [join(__dirname, "fixtures", "make-project.rb"), dir]);
      execFileSync("ruby", [join(__dirname, "fixtures", "add-database.rb"), dir]);
      return dir;
    },
    first: "Eric",
    renamed: "Erik",
    field: "Max Level",
    key: "max_level",
    before: 99,
    after: 50,
  },
];

describe.each(CASES)("database editor on $engine", (c) => {
  let root: string;
  let projectDir: string;
  let devhost: Devhost;
  let page: Page;

  const name = () => page.getByTestId("database-name");
  const field = () => page.getByLabel(c.field, { exact: true });
  const actorsFile = () => readFileSync(join(projectDir, "YAML", "Actors.yaml"), "utf8");
  const shown = async () => [await name().inputValue(), await field().inputValue()];

  async function shot(tab: string) {
    // Away from the sidebar, which widens under the pointer, and after it has narrowed again.
    await page.mouse.move(900, 600);
    await page.waitForTimeout(400);
    await page.screenshot({ path: join(ARTIFACTS, `database-${c.engine}-${tab.toLowerCase()}.png`) });
  }

  beforeAll(async () => {
    mkdirSync(ARTIFACTS, { recursive: true });
    root = mkdtempSync(join(tmpdir(), "velk-database-e2e-"));
    projectDir = c.make(root);
    cpSync(join(projectDir, "Data"), join(root, "original"), { recursive: true });
    devhost = await startDevhost({ pickFolder: projectDir, confirm: "yes" });
    page = await openProjectPage(devhost, 15_000);
  });

  afterAll(async () => {
    await devhost?.stop();
    rmSync(root, { recursive: true, force: true });
  });

  let original = "";

  it("opens Actors and changes a name and a number", async () => {
    original = actorsFile();
    await page.locator('[data-tab="Actors"]').click();
    await expect.poll(() => name().inputValue()).toBe(c.first);
    await name().fill(c.renamed);
    await field().fill(String(c.after));
    await expect.poll(shown).toEqual([c.renamed, String(c.after)]);
    await expect(page.getByTestId("database-row").first().textContent()).resolves.toContain(c.renamed);
  });

  it("undoes and redoes with the buttons and with the keys", async () => {
    const undo = page.getByTestId("database-undo");
    const redo = page.getByTestId("database-redo");
    await undo.click();
    await undo.click();
    await expect.poll(shown).toEqual([c.first, String(c.before)]);
    await expect(undo.isDisabled()).resolves.toBe(true);
    await redo.click();
    await redo.click();
    await expect.poll(shown).toEqual([c.renamed, String(c.after)]);

    await page.keyboard.press("Control+z");
    await page.keyboard.press("Control+z");
    await expect.poll(shown).toEqual([c.first, String(c.before)]);
    await page.keyboard.press("Control+Shift+z");
    await page.keyboard.press("Control+Shift+z");
    await expect.poll(shown).toEqual([c.renamed, String(c.after)]);
  });

  it("saves with Ctrl+S, changing only the edited keys on disk", async () => {
    await page.keyboard.press("Control+s");
    await page.getByTestId("toast").getByText("Saved changes to Actors.yaml").waitFor();
    const saved = actorsFile().split("\n");
    const before = original.split("\n");
    expect(saved).toHaveLength(before.length);
    const changed = saved.flatMap((line, i) => (line === before[i] ? [] : [[before[i].trim(), line.trim()]]));
    expect(changed).toEqual([
      [`name: ${c.first}`, `name: ${c.renamed}`],
      [`${c.key}: ${c.before}`, `${c.key}: ${c.after}`],
    ]);
  });

  it("shows every database tab", async () => {
    for (const tab of TABS) {
      const entry = page.locator(`[data-tab="${tab}"]`);
      if ((await entry.count()) === 0) continue;
      await entry.click();
      await page.getByTestId("database-editor").waitFor();
      if (tab === c.binaryTab) {
        await expect(page.getByTestId("database-row").first().textContent()).resolves.toContain(
          "(binary data, not editable)",
        );
        await expect(name().isDisabled()).resolves.toBe(true);
      }
      await shot(tab);
    }
  });

  it("exports data that Ruby loads with only the edited values changed", async () => {
    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 15_000 });
    const check = spawnSync(
      "ruby",
      [join(PROJECTS, "check_projects.rb"), join(root, "original"), join(projectDir, "Data"), c.ext],
      { encoding: "utf8" },
    );
    expect(check.stdout.trim().split("\n").sort()).toEqual(
      [
        `Actors.${c.ext}[1].@name: ${JSON.stringify(c.first)} became ${JSON.stringify(c.renamed)}`,
        `Actors.${c.ext}[1].@${c.key}: ${c.before} became ${c.after}`,
      ].sort(),
    );
    const loaded = execFileSync(
      "ruby",
      [
        "-r",
        join(PROJECTS, "rpg_classes.rb"),
        "-e",
        "a = Marshal.load(File.binread(ARGV[0]))[1]; puts a.class, a.instance_variable_get(:@name)",
        join(projectDir, "Data", `Actors.${c.ext}`),
      ],
      { encoding: "utf8" },
    );
    expect(loaded.trim().split("\n")).toEqual(["RPG::Actor", c.renamed]);
  });
});
