// The global search dialog in Chromium against the test host, on the generated VX Ace project with
// a map for the search: Ctrl+F, a switch's usages in a page condition and a common event, each
// opened in its editor; a Replace All of a music name over several maps while a map has unsaved
// edits (saved first), exported and loaded by Ruby; and a Replace All answered no.
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { decodeTable } from "../ui/map";
import { cellPoint } from "./canvasPointer";
import { PROJECTS, setUpFixtureProjects } from "./fixtureProjects";
import { openProjectPage, repoRoot, startDevhost, type Devhost } from "./harness";
import { savedPlain, type SavedMap } from "./savedYaml";

const FIXTURE = join(repoRoot, "e2e/fixtures/search-dialog-project.rb");
const ARTIFACTS = join(__dirname, "artifacts");

const projects = setUpFixtureProjects("velk-search-dialog-");
beforeAll(() => {
  mkdirSync(ARTIFACTS, { recursive: true });
  execFileSync("ruby", [FIXTURE, join(projects.root, "vxace")]);
});

async function openProject(project: string, confirm: "yes" | "no"): Promise<{ devhost: Devhost; page: Page }> {
  const devhost = await startDevhost({ pickFolder: project, confirm });
  return { devhost, page: await openProjectPage(devhost) };
}

const dialog = (page: Page) => page.getByTestId("search-dialog");
const result = (page: Page, id: string) => dialog(page).locator(`[data-result-id="${id}"]`);

async function openSearch(page: Page) {
  await page.mouse.move(900, 600);
  await page.keyboard.press("Control+f");
  await dialog(page).waitFor();
}

async function showMap(page: Page, id: number, name: string) {
  await page.locator('[data-tab="Maps"]').click();
  await page.locator(`[data-testid=map-tree] [data-map-id="${id}"]`).click();
  await page.waitForFunction(
    (wanted) => document.querySelector<HTMLInputElement>("[data-testid=map-name]")?.value === wanted,
    name,
  );
  await page.getByTestId("canvas-tiles").waitFor();
}

/** Searches the Assets tab for Town1 and asks to replace every use with Harbor2. */
async function replaceAllTown1(page: Page) {
  await openSearch(page);
  await page.getByTestId("search-tab-assets").click();
  await page.getByTestId("asset-query").fill("Town1");
  await page.getByText("Exact match only", { exact: true }).click();
  await page.getByText("Replace Asset Name").click();
  await page.getByTestId("new-asset-name").fill("Harbor2");
  await expect.poll(() => dialog(page).getByTestId("search-result").count()).toBe(3);
  await dialog(page).getByTestId("replace-all").click();
}

describe("the global search dialog", () => {
  const project = () => join(projects.root, "vxace");
  const yaml = (file: string) => readFileSync(join(project(), "YAML", file), "utf8");
  let devhost: Devhost;
  let page: Page;

  beforeAll(async () => {
    cpSync(join(project(), "Data"), join(projects.root, "vxace-original"), { recursive: true });
    ({ devhost, page } = await openProject(project(), "yes"));
  }, 120_000);

  afterAll(async () => {
    await devhost?.stop();
  });

  it("finds a switch in a page condition and a common event, and opens each in its editor", async () => {
    await openSearch(page);
    await expect.poll(() => dialog(page).getByTestId("results-title").textContent()).toBe("Switch #1: ");
    await result(page, "map_5_ev_1_p_0_cond1").waitFor();
    await result(page, "ce_1_cond").waitFor();
    await page.screenshot({ path: join(ARTIFACTS, "search-dialog-switch.png") });
    await result(page, "map_5_ev_1_p_0_cond1").getByText("Click to view in editor").last().click();
    await dialog(page).waitFor({ state: "detached" });
    await page.waitForFunction(
      () => document.querySelector<HTMLInputElement>("[data-testid=map-name]")?.value === "Shore",
    );
    await page.getByRole("dialog", { name: "Event #1" }).waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("dialog", { name: "Event #1" }).waitFor({ state: "detached" });

    await openSearch(page);
    await result(page, "ce_1_cond").getByText("Click to view in editor").last().click();
    await page.getByTestId("common-events-list").waitFor();
    await expect.poll(() => page.getByTestId("common-event-name").inputValue()).toBe("Weather");
  });

  it("saves a map's unsaved edit first, replaces a music name on every map, shows it, and exports", async () => {
    await showMap(page, 5, "Shore");
    const point = await cellPoint(page, 6, 6);
    await page.mouse.click(point.x, point.y); // the pencil paints its first block
    await page.getByTestId("map-unsaved").waitFor();
    const map001 = yaml("Map001.yaml");

    await replaceAllTown1(page);
    await dialog(page)
      .getByTestId("replace-success")
      .getByText("Replaced 3 asset occurrences successfully.")
      .waitFor({ timeout: 15_000 });
    await expect(dialog(page).getByTestId("replace-errors").count()).resolves.toBe(0);
    await page.screenshot({ path: join(ARTIFACTS, "search-dialog-replaced.png") });

    const shore = savedPlain<SavedMap>(yaml("Map005.yaml"));
    expect(decodeTable(shore.data).layers[0][6 * 10 + 6]).not.toBe(0);
    expect(shore.bgm.name).toBe("Harbor2");
    expect(shore.events[1].pages[0].list.map((c) => c.p)).toEqual([
      [{ name: "Harbor2", volume: 100, pitch: 100 }],
      ["Actor1", 0, 0, 2],
      ["Town1 is near."],
      [],
    ]);
    expect(yaml("Map001.yaml")).toBe(map001.replace("name: Town1", "name: Harbor2"));

    await page.keyboard.press("Escape");
    await dialog(page).waitFor({ state: "detached" });
    // The screens start afresh from the files, on the map that was open.
    await page.waitForFunction(
      () => document.querySelector<HTMLInputElement>("[data-testid=map-name]")?.value === "Shore",
    );
    await showMap(page, 5, "Shore");
    await expect.poll(() => page.getByTestId("map-header").textContent()).toContain("Harbor2");
    await expect(page.getByTestId("map-unsaved").count()).resolves.toBe(0);

    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 15_000 });
    const loaded = execFileSync(
      "ruby",
      [
        "-r",
        join(PROJECTS, "rpg_classes.rb"),
        "-e",
        "v = ->(o, *names) { names.reduce(o) { |x, n| n.is_a?(Integer) ? x[n] : x.instance_variable_get(n) } }; m = Marshal.load(File.binread(ARGV[0])); puts v[m, :@bgm].class, v[m, :@bgm, :@name], v[m, :@events, 1, :@pages, 0, :@list, 0, :@parameters, 0, :@name]",
        join(project(), "Data", "Map005.rvdata2"),
      ],
      { encoding: "utf8" },
    );
    expect(loaded.trim().split("\n")).toEqual(["RPG::BGM", "Harbor2", "Harbor2"]);
  });
});

describe("a Replace All answered no", () => {
  it("changes no file", async () => {
    const project = join(projects.root, "vxace-no");
    cpSync(join(projects.root, "vxace-original"), join(project, "Data"), { recursive: true });
    cpSync(join(projects.root, "vxace", "Game.rvproj2"), join(project, "Game.rvproj2"));
    const { devhost, page } = await openProject(project, "no");
    try {
      const folder = join(project, "YAML");
      const before = Object.fromEntries(
        readdirSync(folder).map((file) => [file, readFileSync(join(folder, file), "utf8")]),
      );
      await replaceAllTown1(page);
      await devhost.waitForOutput(
        (line) =>
          line ===
          "message Are you sure you want to replace 3 asset occurrences with 'Harbor2'? This will update the YAML files on disk.",
      );
      await expect.poll(() => dialog(page).getByTestId("replace-all").isEnabled()).toBe(true);
      await expect(dialog(page).getByTestId("replace-success").count()).resolves.toBe(0);
      expect(
        Object.fromEntries(readdirSync(folder).map((file) => [file, readFileSync(join(folder, file), "utf8")])),
      ).toEqual(before);
    } finally {
      await devhost.stop();
    }
  }, 120_000);
});
