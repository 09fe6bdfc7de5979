// The common-events tab in Chromium against the test host, on the VX Ace project of the test
// projects: a comment inserted above the weather command of common event 1 and saved keeps the
// weather's Symbol; exported, Ruby loads the new list and finds every other data file alike.
import { cpSync, mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { dataDifferences, describeData, setUpFixtureProjects } from "./fixtureProjects";
import { openProjectPage, startDevhost, type Devhost } from "./harness";

const ARTIFACTS = join(__dirname, "artifacts");

const projects = setUpFixtureProjects("velk-common-events-e2e-");
let project: string;
let devhost: Devhost;
let page: Page;

beforeAll(async () => {
  mkdirSync(ARTIFACTS, { recursive: true });
  project = join(projects.root, "vxace");
  cpSync(join(project, "Data"), join(projects.root, "original"), { recursive: true });
  devhost = await startDevhost({ pickFolder: project, confirm: "yes" });
  page = await openProjectPage(devhost);
});

afterAll(async () => {
  await devhost?.stop();
});

const line = (k: number) => page.locator(`[data-line="${k}"]`);

describe("common events on VX Ace", () => {
  it("inserts a comment above the weather command and saves it, the Symbol kept", async () => {
    await page.locator('[data-tab="CommonEvents"]').click();
    await page.getByTestId("common-event-row").first().waitFor();
    await expect(page.getByTestId("common-event-name").inputValue()).resolves.toBe("Weather");
    await line(0).hover();
    await line(0).getByRole("button", { name: "Insert command above" }).click();
    await page.getByRole("dialog", { name: "Insert Event Command" }).getByText("Comment", { exact: true }).click();
    await line(0).dblclick();
    await page.getByLabel("[0]:").fill("Storm over the bay");
    await page.getByRole("button", { name: "Apply Changes" }).click();
    await expect(line(0).textContent()).resolves.toContain("Storm over the bay");
    await page.mouse.move(900, 600);
    await page.screenshot({ path: join(ARTIFACTS, "common-events-vxace.png") });

    await page.keyboard.press("Control+s");
    await page.getByTestId("toast").getByText("Saved changes to CommonEvents.yaml").waitFor();
    const text = readFileSync(join(project, "YAML", "CommonEvents.yaml"), "utf8");
    expect(text).toMatch(
      /c: 108\n\s+i: 0\n\s+p:\n\s+- "Storm over the bay"\n\s+- !ruby\/object:RPG::EventCommand\n\s+c: 236\n\s+i: 0\n\s+p:\n\s+- !ruby\/symbol storm\n/,
    );
  });

  it("exports a list Ruby loads with the comment, the Symbol and nothing else changed", async () => {
    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 15_000 });
    const found = dataDifferences(join(projects.root, "original"), join(project, "Data"), "rvdata2");
    expect(found).toEqual(["CommonEvents.rvdata2[1].@list: 2 items became 3"]);
    const facts = {
      "CommonEvents.1.list.0.code": "108",
      "CommonEvents.1.list.0.parameters.0": '"Storm over the bay"',
      "CommonEvents.1.list.1.code": "236",
      "CommonEvents.1.list.1.parameters.0": "Symbol",
    };
    expect(describeData(join(project, "Data"), "rvdata2", Object.keys(facts))).toEqual(facts);
  });
});
