// The map tree and the map properties dialog in Chromium against the test host: folding,
// dragging and renaming change MapInfos.yaml on disk exactly there, and a MapInfos.yaml that does
// not parse stays byte for byte as it was while every change is refused in sight.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { setUpFixtureProjects } from "./fixtureProjects";
import { openTestPage } from "./harness";

const ARTIFACTS = join(__dirname, "artifacts");
const MAP_FILES = ["Map001.yaml", "Map002.yaml", "Map003.yaml"];

const entry = (id: number, name: string, parent: number, expanded: boolean) =>
  `${id}: !ruby/object:RPG::MapInfo\n  name: ${name}\n  parent_id: ${parent}\n  order: ${id}\n  expanded: ${expanded}\n  scroll_x: 0\n  scroll_y: 0\n`;
const MAP_INFOS = "---\n" + entry(1, "Harbour", 0, true) + entry(2, "Town", 1, true) + entry(3, "Inn", 2, false);

const projects = setUpFixtureProjects("velk-maptree-e2e-", { host: "plain" });
let project: string;
let infosPath: string;
let page: Page;

function row(id: number) {
  return page.locator(`[data-map-id="${id}"]`);
}

async function listed(): Promise<string[]> {
  return page
    .locator("[data-map-id]")
    .evaluateAll((rows) => rows.map((r) => `${r.getAttribute("aria-level")}:${r.getAttribute("data-map-id")}`));
}

async function mount() {
  await page.evaluate((p) => window.__testPage!.mount(p), {
    projectPath: project,
    mapFiles: MAP_FILES,
    engineType: "vxace",
  });
  await row(1).waitFor();
}

/**
 * HTML drag and drop with the pointer, as a user drags; resolves with how far the dragged row
 * moved once the drag had started (the drop zone must not push the rows down).
 */
async function drag(from: number, to: () => ReturnType<Page["locator"]>): Promise<number> {
  const source = (await row(from).boundingBox())!;
  await page.mouse.move(source.x + 40, source.y + source.height / 2);
  await page.mouse.down();
  await page.mouse.move(source.x + 50, source.y + source.height / 2 + 4, { steps: 3 });
  await page.getByTestId("map-tree-root-zone").waitFor();
  const shift = (await row(from).boundingBox())!.y - source.y;
  const target = (await to().boundingBox())!;
  await page.mouse.move(target.x + 40, target.y + target.height / 2, { steps: 5 });
  await page.mouse.up();
  return shift;
}

function infos(): string {
  return readFileSync(infosPath, "utf8");
}

beforeAll(async () => {
  mkdirSync(ARTIFACTS, { recursive: true });
  project = join(projects.root, "vxace");
  infosPath = join(project, "YAML", "MapInfos.yaml");
  expect((await projects.host.call("run_rvpacker", { action: "unpack", projectPath: project })).status).toBe(200);
  writeFileSync(infosPath, MAP_INFOS);
  page = await openTestPage(projects.host, "mapTree");
});

describe("map tree and properties on a project", () => {
  it("folds, reparents and renames, changing MapInfos.yaml only there", async () => {
    await mount();
    await expect.poll(listed).toEqual(["1:1", "2:2", "3:3"]);

    expect(await drag(3, () => page.getByText("Move to Root"))).toBe(0);
    await expect.poll(listed).toEqual(["1:1", "2:2", "1:3"]);
    expect(infos()).toBe(MAP_INFOS.replace("parent_id: 2", "parent_id: 0"));

    await drag(2, () => row(3));
    await expect.poll(listed).toEqual(["1:1", "1:3", "2:2"]);
    expect(infos()).toBe(
      MAP_INFOS.replace("parent_id: 2", "parent_id: 0")
        .replace("parent_id: 1", "parent_id: 3")
        .replace("expanded: false", "expanded: true"),
    );

    await row(3).getByTitle("Collapse").click();
    await expect.poll(listed).toEqual(["1:1", "1:3"]);
    const folded = infos();
    expect(folded).toContain(entry(3, "Inn", 0, false));

    await row(1).click();
    await page.getByRole("button", { name: "Open properties" }).click();
    const name = page.getByLabel("Map Name");
    await expect(name.inputValue()).resolves.toBe("Harbour");
    await name.fill("Old Harbour");
    await page.getByRole("button", { name: "Save Properties" }).click();
    await page.getByRole("dialog").waitFor({ state: "detached" });
    expect(infos()).toBe(folded.replace("name: Harbour", "name: Old Harbour"));
    await page.screenshot({ path: join(ARTIFACTS, "maptree.png") });
  });

  it("leaves an unparsable MapInfos.yaml byte for byte and shows each refusal", async () => {
    const broken = "1: [Harbour\n2: !ruby/object:RPG::MapInfo\n  parent_id: 1\n";
    writeFileSync(infosPath, broken);
    await mount();
    await expect.poll(() => page.getByTestId("source-state").textContent()).toBe("unreadable");
    expect(await listed()).toEqual(["1:1", "1:2", "1:3"]);

    await drag(2, () => row(1));
    await expect
      .poll(() => page.getByTestId("tree-error").textContent())
      .toMatch(/MapInfos\.yaml was not changed: Failed to parse MapInfos\.yaml/);
    expect(await listed()).toEqual(["1:1", "1:2", "1:3"]);

    await row(2).click();
    await page.getByRole("button", { name: "Open properties" }).click();
    await page.getByLabel("Map Name").fill("Town");
    await page.getByRole("button", { name: "Save Properties" }).click();
    await page
      .getByRole("dialog")
      .getByRole("alert")
      .getByText(/Failed to save map properties: MapInfos\.yaml was not changed/)
      .waitFor();
    await expect(page.getByRole("dialog").isVisible()).resolves.toBe(true);
    await page.screenshot({ path: join(ARTIFACTS, "maptree-unparsable.png") });
    expect(infos()).toBe(broken);
  });
});
