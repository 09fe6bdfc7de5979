// The application shell in Chromium against the test host: open, unpack, edit and save a script,
// export, theme and language, and a save that fails.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openPage, startDevhost } from "./harness";

const ARTIFACTS = join(__dirname, "artifacts");
const FIXTURE = join(__dirname, "fixtures", "make-project.rb");

type Devhost = Awaited<ReturnType<typeof startDevhost>>;

let root: string;
let projectDir: string;
let devhost: Devhost;
let page: Page;

async function shot(name: string) {
  // Away from the sidebar, which widens under the pointer.
  await page.mouse.move(900, 600);
  await page.screenshot({ path: join(ARTIFACTS, `shell-${name}.png`) });
}

function scriptFiles(): string[] {
  return readdirSync(join(projectDir, "Scripts")).sort();
}

async function typeInCodeEditor(text: string) {
  await page.locator(".monaco-editor .view-lines").click();
  await page.keyboard.press("Control+End");
  await page.keyboard.type(text);
}

beforeAll(async () => {
  mkdirSync(ARTIFACTS, { recursive: true });
  root = mkdtempSync(join(tmpdir(), "velk-shell-e2e-"));
  projectDir = join(root, "Quest");
  execFileSync("ruby", [FIXTURE, projectDir]);
  devhost = await startDevhost({ pickFolder: projectDir, confirm: "yes" });
  page = await openPage(devhost);
});

afterAll(async () => {
  await devhost?.stop();
  rmSync(root, { recursive: true, force: true });
});

describe("application shell", () => {
  it("starts on the welcome screen", async () => {
    await expect(page.getByRole("heading", { name: "Velk Studio" }).isVisible()).resolves.toBe(true);
    await shot("welcome");
  });

  it("opens the picked project and unpacks it the first time", async () => {
    await page.getByRole("button", { name: "Open Project Folder" }).click();
    await page.getByTestId("sidebar").waitFor();
    await page.getByTestId("loading-project").waitFor({ state: "detached", timeout: 15_000 });
    expect(readdirSync(join(projectDir, "YAML"))).toContain("System.yaml");
    expect(scriptFiles()).toHaveLength(2);
    await expect(page.getByTestId("engine-badge").textContent()).resolves.toBe("Ace");
    await shot("maps");
  });

  it("edits a script and saves it to its file", async () => {
    await page.locator('[data-tab="Scripts"]').click();
    await page.locator(".monaco-editor").waitFor({ timeout: 20_000 });
    await typeInCodeEditor("\n# edited in the editor");
    await page.getByTestId("modified-badge").waitFor();
    await page.keyboard.press("Control+s");
    await page.getByText("Saved!").waitFor();
    expect(readFileSync(join(projectDir, "Scripts", scriptFiles()[0]), "utf8")).toContain("# edited in the editor");
    await shot("scripts");
  });

  it("keeps the closed find panel of the code editor out of the tab order", async () => {
    const findInputTabIndex = () =>
      page.locator(".find-widget textarea, .find-widget input").first().getAttribute("tabindex");
    await page.locator(".monaco-editor .view-lines").click();
    await page.keyboard.press("Control+f");
    await page.locator(".find-widget.visible").waitFor();
    await expect.poll(findInputTabIndex).toBeNull();
    await page.keyboard.press("Escape");
    await page.locator(".find-widget.visible").waitFor({ state: "detached" });
    await expect.poll(findInputTabIndex).toBe("-1");
    await expect(page.getByTestId("search-dialog").count()).resolves.toBe(0);
  });

  it("exports the scripts into the engine's data", async () => {
    const before = readFileSync(join(projectDir, "Data", "Scripts.rvdata2"));
    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 15_000 });
    const after = readFileSync(join(projectDir, "Data", "Scripts.rvdata2"));
    expect(after.equals(before)).toBe(false);
  });

  it("switches the theme and the language", async () => {
    const isDark = () => page.evaluate(() => document.documentElement.classList.contains("dark"));
    const wasDark = await isDark();
    await page.getByTestId("theme-toggle").click();
    expect(await isDark()).toBe(!wasDark);

    await page.locator('[data-tab="Settings"]').click();
    await page.getByTestId("language-select").selectOption("it");
    await page.getByRole("heading", { name: "Impostazioni" }).waitFor();
    await expect(page.getByTestId("save-button").textContent()).resolves.toContain("Salva");
    await shot("settings-it");
    await page.getByTestId("language-select").selectOption("en");
    await page.getByRole("heading", { name: "Settings" }).waitFor();
  });

  it("keeps the edit when the script cannot be written", async () => {
    await page.locator('[data-tab="Scripts"]').click();
    await page.locator(".monaco-editor").waitFor();
    // A folder in the file's place: root ignores permissions, but no one can write a folder.
    const target = join(projectDir, "Scripts", scriptFiles()[0]);
    rmSync(target);
    mkdirSync(target);
    await typeInCodeEditor("\n# kept after a failed save");
    await page.getByTestId("save-button").click();
    await page.getByTestId("toast").getByText(/Failed to save:/).waitFor();
    await expect(page.getByTestId("modified-badge").isVisible()).resolves.toBe(true);
    const shown = (await page.locator(".monaco-editor .view-lines").textContent()) ?? "";
    expect(shown.replace(/\u00a0/g, " ")).toContain("kept after a failed save");
    await expect(page.getByTestId("save-button").isEnabled()).resolves.toBe(true);
    await shot("failed-save");
  });
});
