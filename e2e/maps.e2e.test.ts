// The Maps tab in Chromium against the test host, on the generated projects of every engine: paint
// with each tool, undo and redo, place a template, drag, copy and paste an event, delete a wide
// master and bring it back, shrink the map and undo, fold and reparent in the tree, save with
// Ctrl+S. The YAML on disk changes only where edited and keeps its classes; the packed data loads
// in Ruby with the engine's classes. A map that cannot be written stays open and unsaved.
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { tagsByPath } from "../ui/foundation/testing/yamlTags";
import { decodeTable } from "../ui/map";
import { cellPoint as cellPointOf, dragCells } from "./canvasPointer";
import { ENGINES, PROJECTS, setUpFixtureProjects } from "./fixtureProjects";
import { openPage, repoRoot, startDevhost, type Devhost } from "./harness";
import { foreignSounds, objectsIn, type PackedMap } from "./packedEvents";
import { savedPlain, type SavedMap, type SavedMapInfos } from "./savedYaml";

const CLASSES = join(repoRoot, "e2e/fixtures/map-events-classes.rb");
const ARTIFACTS = join(__dirname, "artifacts");
const W = 16;
const H = 12;

const projects = setUpFixtureProjects("velk-maps-e2e-");
beforeAll(() => {
  mkdirSync(ARTIFACTS, { recursive: true });
});

describe.each(ENGINES)("the Maps tab on %s", (engine, extension) => {
  let project: string;
  let devhost: Devhost;
  let page: Page;
  const yaml = (file: string) => readFileSync(join(project, "YAML", file), "utf8");
  const originals: Record<string, string> = {};

  const cellPoint = (x: number, y: number) => cellPointOf(page, x, y);
  const drag = (from: [number, number], to: [number, number], button: "left" | "right" = "left") =>
    dragCells(page, from, to, button);

  async function click(x: number, y: number, button: "left" | "right" = "left") {
    const point = await cellPoint(x, y);
    await page.mouse.click(point.x, point.y, { button });
  }

  /** The status bar's tile id under a cell of the current layer. */
  async function tileIdAt(x: number, y: number): Promise<number> {
    const point = await cellPoint(x, y);
    await page.mouse.move(point.x, point.y);
    await expect.poll(() => page.getByTestId("canvas-status").textContent()).toContain(`X: ${x}, Y: ${y}`);
    const text = (await page.getByTestId("canvas-status").textContent()) ?? "";
    return Number(/Tile ID: 0x[0-9A-F]+ \((\d+)\)/.exec(text)?.[1]);
  }

  const treeRow = (id: number) => page.locator(`[data-testid=map-tree] [data-map-id="${id}"]`);
  const listed = () =>
    page
      .locator("[data-testid=event-list] [data-event-id]")
      .evaluateAll((rows) => rows.map((r) => r.getAttribute("data-event-id")));

  async function treeDrag(from: number, to: number) {
    const source = (await treeRow(from).boundingBox())!;
    await page.mouse.move(source.x + 40, source.y + source.height / 2);
    await page.mouse.down();
    await page.mouse.move(source.x + 50, source.y + source.height / 2 + 4, { steps: 3 });
    const target = (await treeRow(to).boundingBox())!;
    await page.mouse.move(target.x + 40, target.y + target.height / 2, { steps: 5 });
    await page.mouse.up();
  }

  async function save() {
    await page.keyboard.press("Control+s");
    await page
      .getByTestId("toast")
      .getByText(/Saved changes to Map020\.yaml/)
      .waitFor();
    await page.getByTestId("map-unsaved").waitFor({ state: "detached" });
  }

  beforeAll(async () => {
    project = join(projects.root, engine);
    cpSync(join(project, "Data"), join(projects.root, `${engine}-original`), { recursive: true });
    devhost = await startDevhost({ pickFolder: project, confirm: "yes" });
    page = await openPage(devhost);
    await page.getByRole("button", { name: "Open Project Folder" }).click();
    await page.getByTestId("sidebar").waitFor();
    await page.getByTestId("loading-project").waitFor({ state: "detached", timeout: 30_000 });
    for (const file of ["Map020.yaml", "MapInfos.yaml", "System.yaml"]) originals[file] = yaml(file);
    await treeRow(20).click();
    await page.waitForFunction(
      () => document.querySelector<HTMLInputElement>("[data-testid=map-name]")?.value === "Map020",
    );
    await page.getByTestId("canvas-tiles").waitFor();
  }, 120_000);

  afterAll(async () => {
    await devhost?.stop();
  });

  it("paints with each tool, and undoes and redoes with the keys", async () => {
    const block = engine === "xp" ? 384 : 1536;
    const erased = await tileIdAt(8, 1);
    expect(erased).not.toBe(0);
    await click(1, 1); // pencil
    await page.keyboard.press("w");
    await drag([3, 1], [4, 2]); // rectangle
    await page.keyboard.press("e");
    await click(6, 1); // fill: its neighbours all differ
    await page.keyboard.press("r");
    await click(8, 1); // eraser
    expect([await tileIdAt(1, 1), await tileIdAt(4, 2), await tileIdAt(6, 1), await tileIdAt(8, 1)]).toEqual([
      block,
      block,
      block,
      0,
    ]);
    await expect(page.getByTestId("map-unsaved").isVisible()).resolves.toBe(true);
    // An eraser click is two steps: its first cell and the whole stroke.
    await page.keyboard.press("Control+z");
    await page.keyboard.press("Control+z");
    expect(await tileIdAt(8, 1)).toBe(erased);
    await page.keyboard.press("Control+Shift+Z");
    await page.keyboard.press("Control+y");
    expect(await tileIdAt(8, 1)).toBe(0);
    await page.keyboard.press("q");
  });

  it("places a template, drags, copies and pastes, deletes the wide master and saves", async () => {
    await page.getByTestId("mode-events").click();
    await click(12, 9, "right");
    await page.getByRole("menuitem", { name: "New Event from Template..." }).click();
    await page.getByRole("button", { name: "Place" }).click();
    await expect.poll(listed).toEqual(["2", "3", "20", "24"]);

    await click(8, 2);
    await drag([8, 2], [9, 8]);
    await click(9, 8);
    await page.keyboard.press("Control+c");
    const target = await cellPoint(13, 2);
    await page.mouse.move(target.x, target.y);
    await expect.poll(() => page.getByTestId("canvas-status").textContent()).toContain("X: 13, Y: 2");
    await page.keyboard.press("Control+v");
    await expect.poll(listed).toEqual(["2", "3", "20", "24", "25"]);

    await click(4, 4); // a ghost's tile selects its master
    await page.keyboard.press("Delete");
    await expect.poll(listed).toEqual(["2", "3", "24", "25"]);
    await save();
    const saved = savedPlain<SavedMap>(yaml("Map020.yaml"));
    expect(Object.keys(saved.events)).toEqual(["2", "3", "24", "25"]);
    expect(saved.events[2]).toMatchObject({ name: "Chest", x: 9, y: 8 });
    expect(saved.events[25]).toMatchObject({ name: "Chest", x: 13, y: 2 });
    expect(saved.events[24]).toMatchObject({ name: "Ref1,1", x: 12, y: 9 });
    await page.screenshot({ path: join(ARTIFACTS, `maps-${engine}-events.png`) });
  });

  it("brings the master back with its ghosts by undo, and they follow it when it moves", async () => {
    await page.keyboard.press("Control+z");
    await expect.poll(listed).toEqual(["2", "3", "20", "24", "25"]);
    await click(3, 3);
    await drag([3, 3], [5, 6]);
    await click(5, 6);
    await expect.poll(() => page.locator('[data-event-id="20"]').textContent()).toContain("(5, 6)");
  });

  it("shrinks the map to 10 x 10 in its properties and undoes it", async () => {
    await page.getByTestId("map-properties-button").click();
    const dialog = page.getByRole("dialog");
    await dialog.getByLabel("Width").fill("10");
    await dialog.getByLabel("Height").fill("10");
    await dialog.getByRole("button", { name: "Save Properties" }).click();
    await dialog.waitFor({ state: "detached" });
    await expect.poll(() => savedPlain<SavedMap>(yaml("Map020.yaml")).data?.x).toBe(10);
    expect(savedPlain<SavedMap>(yaml("Map020.yaml"))).toMatchObject({ width: 10, height: 10, data: { x: 10, y: 10 } });
    await expect.poll(() => page.getByTestId("canvas-status").textContent()).toContain("Map: 10×10");
    await page.keyboard.press("Control+z");
    await expect.poll(() => page.getByTestId("canvas-status").textContent()).toContain(`Map: ${W}×${H}`);
    await expect(page.getByTestId("map-unsaved").isVisible()).resolves.toBe(true);
  });

  it("folds and reparents in the tree, writing MapInfos at once", async () => {
    await treeDrag(20, 1);
    await expect.poll(() => savedPlain<SavedMapInfos>(yaml("MapInfos.yaml"))[20]?.parent_id).toBe(1);
    await treeRow(1).getByTitle("Collapse").click();
    await expect.poll(() => savedPlain<SavedMapInfos>(yaml("MapInfos.yaml"))[1]?.expanded).toBe(false);
    const before = savedPlain<SavedMapInfos>(originals["MapInfos.yaml"]);
    const after = savedPlain<SavedMapInfos>(yaml("MapInfos.yaml"));
    expect(after).toEqual({
      ...before,
      1: { ...before[1], expanded: false },
      20: { expanded: true, name: "Map020", order: 20, parent_id: 1, scroll_x: 0, scroll_y: 0 },
    });
  });

  it("saves with Ctrl+S: only the edited cells and events change, classes stay, and Ruby loads it", async () => {
    await save();
    const text = yaml("Map020.yaml");
    expect(text.startsWith("--- !ruby/object:RPG::Map\n")).toBe(true);
    const original = savedPlain<SavedMap>(originals["Map020.yaml"]);
    const saved = savedPlain<SavedMap>(text);
    expect({ x: saved.data.x, y: saved.data.y, z: saved.data.z }).toEqual({
      x: W,
      y: H,
      z: engine === "vxace" ? 4 : 3,
    });
    const block = engine === "xp" ? 384 : 1536;
    const before = decodeTable(original.data);
    const after = decodeTable(saved.data);
    const changed: string[] = [];
    after.layers.forEach((layer, z) =>
      layer.forEach((id, i) => id !== before.layers[z][i] && changed.push(`${z}:${i % W},${Math.floor(i / W)}=${id}`)),
    );
    expect(changed.sort()).toEqual(
      [
        `0:1,1=${block}`,
        `0:3,1=${block}`,
        `0:3,2=${block}`,
        `0:4,1=${block}`,
        `0:4,2=${block}`,
        `0:6,1=${block}`,
        "0:8,1=0",
      ].sort(),
    );

    // Ids are unique keys; the ghosts stand by their moved master.
    expect(Object.keys(saved.events).map(Number)).toEqual([2, 3, 20, 21, 22, 23, 24, 25]);
    for (const [key, event] of Object.entries(saved.events)) expect(event.id).toBe(Number(key));
    const ghostCells = [21, 22, 23].map((id) => [saved.events[id].x, saved.events[id].y]);
    expect(ghostCells).toEqual([
      [6, 6],
      [5, 7],
      [6, 7],
    ]);
    for (const id of [21, 22, 23])
      expect(saved.events[id].pages[0].list[0].p[0]).toMatch(/^@wide_ghost: master=20, offset=/);

    // The master and the chest keep every class and Symbol tag of the file.
    const tags = (source: string, id: number) =>
      Object.fromEntries(
        Object.entries(tagsByPath(source))
          .filter(([path]) => path.startsWith(`events.${id}.`))
          .map(([path, tag]) => [path.slice(`events.${id}.`.length), tag]),
      );
    for (const id of [2, 20, 21]) expect(tags(text, id), `event ${id}`).toEqual(tags(originals["Map020.yaml"], id));
    expect(yaml("System.yaml")).toBe(originals["System.yaml"]);

    expect((await devhost.call("run_rvpacker", { action: "pack", projectPath: project, database: null })).status).toBe(
      200,
    );
    const originalData = join(projects.root, `${engine}-original`);
    const others = join(projects.root, `${engine}-others`);
    cpSync(originalData, others, { recursive: true });
    rmSync(join(others, `Map020.${extension}`));
    rmSync(join(others, `MapInfos.${extension}`));
    execFileSync("ruby", [join(PROJECTS, "check_projects.rb"), others, join(project, "Data"), extension]);
    const packed = JSON.parse(
      execFileSync(
        "ruby",
        [CLASSES, join(originalData, `Map020.${extension}`), join(project, "Data", `Map020.${extension}`)],
        { encoding: "utf8" },
      ),
    ) as PackedMap;
    expect(packed.keys).toEqual([2, 3, 20, 21, 22, 23, 24, 25]);
    const objects = objectsIn(packed.events);
    expect(objects.filter((o) => "hash" in o)).toEqual([]);
    expect(foreignSounds(objects, engine)).toEqual([]);
    if (engine === "vxace") expect(JSON.stringify(packed.events[20])).toContain('{"symbol":"rain"}');
    await page.screenshot({ path: join(ARTIFACTS, `maps-${engine}-saved.png`) });
  });

  it("stays on a map it cannot write, unsaved and with the error, and saves once it can", async () => {
    const file = join(project, "YAML", "Map020.yaml");
    // A folder in the file's place: root ignores permissions, but no one can write a folder.
    rmSync(file);
    mkdirSync(file);
    await page.getByTestId("mode-tiles").click();
    await click(10, 10);
    await page.locator("[data-testid=map-tree] [data-map-id]").first().click();
    await page
      .getByTestId("toast")
      .getByText(/could not be saved, so it stays open/)
      .waitFor();
    await expect(page.getByTestId("map-name").inputValue()).resolves.toBe("Map020");
    await expect(page.getByTestId("map-unsaved").isVisible()).resolves.toBe(true);
    rmSync(file, { recursive: true });
    await save();
    const table = decodeTable(savedPlain<SavedMap>(yaml("Map020.yaml")).data);
    expect(table.layers[0][10 * W + 10]).toBe(engine === "xp" ? 384 : 1536);
  });
});
