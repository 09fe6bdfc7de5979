// The event editor in Chromium against the test host, opened from the Maps tab on the test
// projects. VX Ace: map event 2 gets a Conditional Branch, an edited Show Text line and a route
// step; saved with the map, the YAML keeps the weather's Symbol and the route's classes, and Ruby
// loads the exported map with them while every other data file stays alike. Escape closes nested
// dialogs one at a time. XP: a new page is saved complete for the engine, at XP's sixth frequency.
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { tagsByPath, tagsUnder } from "../ui/foundation/testing/yamlTags";
import { PROJECTS, setUpFixtureProjects } from "./fixtureProjects";
import { openProjectPage, repoRoot, startDevhost, type Devhost } from "./harness";
import type { Described, PackedMap } from "./packedEvents";
import { savedPlain, type SavedMap, type SavedMoveCommand, type SavedMoveRoute } from "./savedYaml";

const CLASSES = join(repoRoot, "e2e/fixtures/map-events-classes.rb");
const CHECK = join(PROJECTS, "check_projects.rb");
const ARTIFACTS = join(__dirname, "artifacts");

const projects = setUpFixtureProjects("velk-event-editor-e2e-");
beforeAll(() => {
  mkdirSync(ARTIFACTS, { recursive: true });
});

/** Opens the project of an engine in a fresh page, with a copy of its data as the engine wrote it. */
async function openProject(engine: string): Promise<{ devhost: Devhost; page: Page; project: string }> {
  const project = join(projects.root, engine);
  cpSync(join(project, "Data"), join(projects.root, `${engine}-original`), { recursive: true });
  const devhost = await startDevhost({ pickFolder: project, confirm: "yes" });
  const page = await openProjectPage(devhost);
  await page.getByTestId("canvas-tiles").waitFor();
  return { devhost, page, project };
}

async function openEvent(page: Page, id: number) {
  await page.getByTestId("mode-events").click();
  await page.locator(`[data-testid=event-list] [data-event-id="${id}"]`).dblclick();
  await page.getByRole("dialog", { name: `Event #${id}` }).waitFor();
}

const editor = (page: Page, id: number) => page.getByRole("dialog", { name: `Event #${id}` });
const line = (page: Page, k: number) => page.locator(`[data-line="${k}"]`);
// The search dialog stays in the page while hidden.
const dialogCount = (page: Page) => page.locator('[role="dialog"]:visible').count();

async function editLine(page: Page, k: number) {
  await line(page, k).dblclick();
  return page.getByRole("dialog").last();
}

async function saveMap(page: Page) {
  await page.keyboard.press("Control+s");
  await page.getByTestId("toast").getByText("Saved changes to Map001.yaml").waitFor({ timeout: 30_000 });
}

async function exportAll(page: Page) {
  await page.getByTestId("export-button").click();
  await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 30_000 });
}

function packedMap(engine: string, extension: string): PackedMap {
  const { root } = projects;
  const map = `Map001.${extension}`;
  return JSON.parse(
    execFileSync("ruby", [CLASSES, join(root, `${engine}-original`, map), join(root, engine, "Data", map)], {
      encoding: "utf8",
    }),
  );
}

/** What check_projects.rb says of every data file but the edited map: the engine's and the export's. */
function othersAlike(engine: string, extension: string): string {
  const { root } = projects;
  const edited = `Map001.${extension}`;
  const without = (from: string, to: string) =>
    cpSync(from, to, { recursive: true, filter: (path) => !path.endsWith(edited) });
  without(join(root, `${engine}-original`), join(root, `${engine}-original-others`));
  without(join(root, engine, "Data"), join(root, `${engine}-packed-others`));
  return execFileSync(
    "ruby",
    [CHECK, join(root, `${engine}-original-others`), join(root, `${engine}-packed-others`), extension],
    { encoding: "utf8" },
  ).trim();
}

const ivars = (object: Described | undefined) => (object ? Object.keys(object).filter((key) => key !== "class") : []);

describe("the event editor on VX Ace", () => {
  let devhost: Devhost;
  let page: Page;
  let project: string;

  beforeAll(async () => {
    ({ devhost, page, project } = await openProject("vxace"));
  }, 120_000);

  afterAll(async () => {
    await devhost?.stop();
  });

  it("edits a text line, a route and adds a branch; Save and the map save write them with their classes", async () => {
    await openEvent(page, 2);
    const dialog = editor(page, 2);

    let form = await editLine(page, 9);
    await form.getByLabel("Text Line Content:").fill("Welcome aboard!");
    await form.getByRole("button", { name: "Apply Changes" }).click();
    await expect(line(page, 9).textContent()).resolves.toContain("Welcome aboard!");

    form = await editLine(page, 3);
    await form.getByRole("button", { name: "Set Movement Route..." }).click();
    const route = page.getByRole("dialog").last();
    await route.getByRole("tab", { name: "Turning" }).click();
    await route.getByRole("tabpanel").getByRole("button", { name: "Turn Down" }).click();
    await route.getByRole("button", { name: "OK" }).click();
    await form.getByRole("button", { name: "Apply Changes" }).click();
    // The new step goes after the selected one, the first.
    await expect(line(page, 5).textContent()).resolves.toContain("Turn Down");

    await dialog.getByRole("button", { name: "Add Command" }).click();
    await page
      .getByRole("dialog", { name: "Insert Event Command" })
      .getByText("Conditional Branch", { exact: true })
      .click();
    await expect(line(page, 16).textContent()).resolves.toContain("End Branch");
    await page.mouse.move(900, 700);
    await page.screenshot({ path: join(ARTIFACTS, "event-editor-vxace.png") });

    await dialog.getByTestId("event-save").click();
    await dialog.waitFor({ state: "detached" });
    await saveMap(page);

    const text = readFileSync(join(project, "YAML", "Map001.yaml"), "utf8");
    const list = savedPlain<SavedMap>(text).events[2].pages[0].list;
    expect(list.map((c) => [c.c, c.i])).toEqual([
      [236, 0],
      [236, 0],
      [241, 0],
      [205, 0],
      [505, 0],
      [505, 0],
      [505, 0],
      [224, 0],
      [355, 0],
      [655, 0],
      [101, 0],
      [401, 0],
      [111, 0],
      [0, 1],
      [411, 0],
      [0, 1],
      [412, 0],
      [0, 0],
    ]);
    expect(list[11].p).toEqual(["Welcome aboard!"]);
    const steps = (list[3].p[1] as SavedMoveRoute).list.map((step) => step.code);
    expect(steps).toEqual([4, 16, 41, 0]);
    expect(list.slice(4, 7).map((c) => (c.p[0] as SavedMoveCommand).code)).toEqual([4, 16, 41]);
    expect(text).toContain("- !ruby/symbol rain\n");
    const tags = tagsByPath(text);
    expect(tags["events.2.pages.0.list.3.p.1"]).toBe("MoveRoute");
    expect(tagsUnder(tags, "events.2.pages.0.list.3.p.1.list")).toBe("MoveCommand MoveCommand MoveCommand MoveCommand");
    for (const k of [4, 5, 6]) expect(tagsUnder(tags, `events.2.pages.0.list.${k}`)).toBe("EventCommand MoveCommand");
  });

  it("exports a map Ruby loads with the Symbol and the route objects; the other data files stay alike", async () => {
    await exportAll(page);
    const packed = packedMap("vxace", "rvdata2");
    const commands = (packed.events["2"].pages as Described[])[0].list as Described[];
    expect(commands[0].parameters).toEqual([{ symbol: "rain" }, 5, 60, false]);
    const routeCommand = commands[3].parameters as Described[];
    expect(routeCommand[1].class).toBe("RPG::MoveRoute");
    expect((routeCommand[1].list as Described[]).map((step) => [step.class, step.code])).toEqual([
      ["RPG::MoveCommand", 4],
      ["RPG::MoveCommand", 16],
      ["RPG::MoveCommand", 41],
      ["RPG::MoveCommand", 0],
    ]);
    expect(commands.slice(4, 7).map((c) => [c.code, (c.parameters as Described[])[0].class])).toEqual([
      [505, "RPG::MoveCommand"],
      [505, "RPG::MoveCommand"],
      [505, "RPG::MoveCommand"],
    ]);
    expect(othersAlike("vxace", "rvdata2")).toMatch(/^\d+ data files alike$/);
  });

  it("closes nested dialogs one at a time with Escape, keeping the event's edits", async () => {
    await openEvent(page, 2);
    await editor(page, 2).getByTestId("event-name").fill("Harbour master");
    const form = await editLine(page, 3);
    await form.getByRole("button", { name: "Set Movement Route..." }).click();
    const route = page.getByRole("dialog").last();
    await route.getByRole("tab", { name: "Options & Special" }).click();
    await route.getByRole("tabpanel").getByRole("button", { name: "Switch ON..." }).click();
    await route.getByTitle(/Click to pick or rename switch/).click();
    await page.getByRole("dialog", { name: "Select Switch" }).waitFor();
    expect(await dialogCount(page)).toBe(4);
    for (const left of [3, 2, 1]) {
      await page.keyboard.press("Escape");
      await expect.poll(() => dialogCount(page)).toBe(left);
    }
    await expect(editor(page, 2).getByTestId("event-name").inputValue()).resolves.toBe("Harbour master");
    await expect(line(page, 5).textContent()).resolves.toContain("Turn Down");
    await page.keyboard.press("Escape");
    await editor(page, 2).waitFor({ state: "detached" });
  });
});

describe("the event editor on XP", () => {
  let devhost: Devhost;
  let page: Page;
  let project: string;

  beforeAll(async () => {
    ({ devhost, page, project } = await openProject("xp"));
  }, 120_000);

  afterAll(async () => {
    await devhost?.stop();
  });

  it("adds a page the engine can run: its graphic complete, Always on Top, no priority, frequency 6", async () => {
    await openEvent(page, 1);
    const dialog = editor(page, 1);
    await dialog.getByRole("button", { name: "Add New Page" }).click();
    await dialog.getByLabel("Trigger:").selectOption("3");
    await dialog.getByLabel("Always on Top").check();
    await dialog.getByLabel("Frequency:").selectOption({ label: "6: Highest" });
    await expect(dialog.getByLabel("Priority:").count()).resolves.toBe(0);
    await page.mouse.move(900, 700);
    await page.screenshot({ path: join(ARTIFACTS, "event-editor-xp.png") });
    await dialog.getByTestId("event-save").click();
    await dialog.waitFor({ state: "detached" });
    await saveMap(page);

    const text = readFileSync(join(project, "YAML", "Map001.yaml"), "utf8");
    const pages = savedPlain<SavedMap>(text).events[1].pages;
    expect(pages).toHaveLength(2);
    expect(pages[1]).toMatchObject({ trigger: 3, always_on_top: true, move_frequency: 6 });
    expect(pages[1].graphic).toEqual({
      tile_id: 0,
      character_name: "",
      direction: 2,
      pattern: 1,
      character_hue: 0,
      opacity: 255,
      blend_type: 0,
    });
    expect("priority_type" in pages[1]).toBe(false);
    const tags = tagsByPath(text);
    expect(tags["events.1.pages.1"]).toBe("Event::Page");
    expect(tags["events.1.pages.1.graphic"]).toBe("Event::Page::Graphic");
    expect(tags["events.1.pages.0.move_route.list.2.parameters.0"]).toBe("AudioFile");

    await exportAll(page);
    const packed = packedMap("xp", "rxdata");
    const [first, added] = packed.events["1"].pages as Described[];
    expect(ivars(added.graphic as Described)).toEqual(
      expect.arrayContaining([
        "tile_id",
        "character_name",
        "character_hue",
        "direction",
        "pattern",
        "opacity",
        "blend_type",
      ]),
    );
    expect([added.always_on_top, added.move_frequency]).toEqual([true, 6]);
    const steps = (first.move_route as Described).list as Described[];
    expect((steps[2].parameters as Described[])[0].class).toBe("RPG::AudioFile");
    const list = first.list as Described[];
    const route = list.find((c) => c.code === 209)!;
    expect((route.parameters as Described[])[1].class).toBe("RPG::MoveRoute");
    expect(list.filter((c) => c.code === 509).map((c) => (c.parameters as Described[])[0].class)).toEqual([
      "RPG::MoveCommand",
    ]);
    expect(othersAlike("xp", "rxdata")).toMatch(/^\d+ data files alike$/);
  });
});
