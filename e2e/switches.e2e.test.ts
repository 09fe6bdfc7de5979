// The Switches & Variables tab in Chromium against the test host, on generated XP, VX and VX Ace
// projects: renames and counts reach System.yaml and nothing else, the packed data loads in Ruby
// as the original with only those names changed, and a failed write shows as one.
import { execFileSync } from "node:child_process";
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { parse } from "yaml";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { ENGINES, PROJECTS, setUpFixtureProjects } from "./fixtureProjects";
import { openPage, startDevhost, type Devhost } from "./harness";

const SET_NAMES = join(__dirname, "fixtures", "set-system-names.rb");
const ARTIFACTS = join(__dirname, "artifacts");

const projects = setUpFixtureProjects("velk-switches-e2e-");
beforeAll(() => {
  mkdirSync(ARTIFACTS, { recursive: true });
});

async function openProject(devhost: Devhost): Promise<Page> {
  const page = await openPage(devhost);
  await page.getByRole("button", { name: "Open Project Folder" }).click();
  await page.getByTestId("sidebar").waitFor();
  await page.getByTestId("loading-project").waitFor({ state: "detached", timeout: 15_000 });
  await page.locator('[data-tab="SwitchesVariables"]').click();
  await page.getByTestId("switches-variables").waitFor();
  return page;
}

async function rename(page: Page, id: number, name: string) {
  const row = page.locator(`[data-row-id="${id}"]`);
  await row.dblclick();
  const field = row.getByPlaceholder("Enter name...");
  await field.fill(name);
  await field.press("Enter");
}

/** The text with the two name lists taken out: what must stay byte for byte. */
function withoutNameLists(text: string): string {
  return text.replace(/^(switches|variables):(\n {2}- .*)*\n/gm, "");
}

describe.each(ENGINES)("Switches & Variables on %s", (engine, ext) => {
  let devhost: Devhost;
  let page: Page;
  let project: string;
  let systemPath: string;

  beforeAll(async () => {
    project = join(projects.root, engine);
    systemPath = join(project, "YAML", "System.yaml");
    cpSync(join(project, "Data"), join(projects.root, `${engine}-original`), { recursive: true });
    devhost = await startDevhost({ pickFolder: project });
    page = await openProject(devhost);
  });

  afterAll(async () => {
    await devhost?.stop();
  });

  it("renames, adds slots and changes the maximum in System.yaml only", async () => {
    const before = readFileSync(systemPath, "utf8");
    const original = parse(before, { logLevel: "error" }) as { switches: unknown[]; variables: unknown[] };
    // The screen shows the slots the file holds: 20 more make room for switch 2.
    await page.getByRole("button", { name: /\+20 Slots/ }).click();
    await page.getByRole("status").getByText("Saved").waitFor();
    await expect.poll(() => page.locator("[data-row-id]").count()).toBe(original.switches.length - 1 + 20);
    await rename(page, 2, "Lever pulled");
    await page.locator('[data-row-id="2"]').getByText("Saved").waitFor();
    await page.getByRole("tab", { name: /Variables/ }).click();
    await page.getByRole("button", { name: /Change Maximum/ }).click();
    await page.getByLabel("Total Slots (1-9999)").fill("25");
    await page.getByRole("button", { name: "Apply" }).click();
    await expect.poll(() => page.locator("[data-row-id]").count()).toBe(25);
    await rename(page, 3, "Gold found");
    await page.locator('[data-row-id="3"]').getByText("Saved").waitFor();
    await page.screenshot({ path: join(ARTIFACTS, `switches-${engine}.png`) });

    const after = readFileSync(systemPath, "utf8");
    expect(withoutNameLists(after)).toBe(withoutNameLists(before));
    const { switches, variables } = parse(after, { logLevel: "error" }) as {
      switches: unknown[];
      variables: unknown[];
    };
    expect(switches).toHaveLength(original.switches.length + 20);
    expect(switches[2]).toBe("Lever pulled");
    expect(variables).toHaveLength(26);
    expect(variables[3]).toBe("Gold found");
    expect(switches.filter((name, id) => id !== 2 && (name ?? "") !== (original.switches[id] ?? ""))).toEqual([]);

    const packed = await devhost.call("run_rvpacker", { action: "pack", projectPath: project });
    expect(packed.status).toBe(200);
    const expected = join(projects.root, `${engine}-original`);
    execFileSync("ruby", [SET_NAMES, expected, ext, JSON.stringify({ switches, variables })]);
    const check = execFileSync("ruby", [join(PROJECTS, "check_projects.rb"), expected, join(project, "Data"), ext], {
      encoding: "utf8",
    });
    expect(check).toMatch(/data files alike/);
  });

  it.runIf(engine === "vxace")("shows a failed rename as an error and keeps the old name", async () => {
    // The marks of the earlier saves go first, so that none can be taken for this one's.
    await page.getByText("Saved", { exact: true }).first().waitFor({ state: "detached" });
    const text = readFileSync(systemPath, "utf8");
    rmSync(systemPath);
    mkdirSync(systemPath);
    try {
      await page.getByRole("tab", { name: /Variables/ }).click();
      await rename(page, 3, "Never written");
      await page
        .getByRole("status")
        .getByText(/Not saved:/)
        .waitFor();
      await page.screenshot({ path: join(ARTIFACTS, "switches-failed.png") });
      await expect(page.locator('[data-row-id="3"]').textContent()).resolves.toContain("Gold found");
      await expect(page.getByText("Saved", { exact: true }).count()).resolves.toBe(0);
    } finally {
      rmSync(systemPath, { recursive: true });
      writeFileSync(systemPath, text);
    }
  });
});
