// The application shell in Chromium against the test host: open, unpack, edit and save a script,
// export, a playtest of the current edits, a script changed by another program, the sidebar,
// theme and language, a save that fails, and the code editor in Italian.
import { execFileSync } from "node:child_process";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from "node:fs";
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
const pageErrors: string[] = [];

async function shot(name: string) {
  // Away from the sidebar, which widens under the pointer.
  await page.mouse.move(900, 600);
  await page.screenshot({ path: join(ARTIFACTS, `shell-${name}.png`) });
}

function scriptFiles(): string[] {
  return readdirSync(join(projectDir, "Scripts")).sort();
}

const seenScripts = () => join(root, "seen-Scripts.rvdata2");

/** The script texts of a Scripts data file, read by Ruby. */
function scriptTexts(file: string): string {
  return execFileSync(
    "ruby",
    ["-rzlib", "-e", "Marshal.load(File.binread(ARGV[0])).each { |s| puts Zlib::Inflate.inflate(s[2]) }", file],
    {
      encoding: "utf8",
    },
  );
}

const editorText = async () =>
  ((await page.locator(".monaco-editor .view-lines").textContent()) ?? "").replace(/\u00a0/g, " ");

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
  // A stand-in runner the user installed (named by MKXPZ_PATH, so it starts without a question):
  // it keeps the Scripts data it was started on.
  const runner = join(root, "bin", "mkxp-z");
  mkdirSync(join(root, "bin"));
  writeFileSync(
    runner,
    `#!/bin/sh\ncp Data/Scripts.rvdata2 "${seenScripts()}.part" && mv "${seenScripts()}.part" "${seenScripts()}"\n`,
  );
  chmodSync(runner, 0o755);
  devhost = await startDevhost({ pickFolder: projectDir, confirm: "no", env: { MKXPZ_PATH: runner } });
  page = await openPage(devhost);
  page.on("pageerror", (error) => pageErrors.push(error.message));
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

  it("saves with the editor's shortcut and switches screens at once without an error", async () => {
    await typeInCodeEditor("\n# saved then left");
    await page.keyboard.press("Control+s");
    await page.locator('[data-tab="Actors"]').click();
    await page.getByTestId("database-editor").waitFor();
    await page.locator('[data-tab="Scripts"]').click();
    await page.locator(".monaco-editor").waitFor();
    await expect.poll(editorText).toContain("# saved then left");
    expect(pageErrors).toEqual([]);
  });

  it("exports the scripts into the engine's data, naming a script file the manifest does not list", async () => {
    const before = readFileSync(join(projectDir, "Data", "Scripts.rvdata2"));
    writeFileSync(join(projectDir, "Scripts", "0099_Extra.rb"), "p 99\n");
    await page.getByTestId("export-button").click();
    await page.getByText(/Exported binary data successfully!/).waitFor({ timeout: 15_000 });
    await expect(page.getByTestId("toast-warning").textContent()).resolves.toBe(
      "Left out of the game, not listed in Scripts.yaml: 0099_Extra.rb",
    );
    const after = readFileSync(join(projectDir, "Data", "Scripts.rvdata2"));
    expect(after.equals(before)).toBe(false);
  });

  it("plays the edits of the shown script: Test packs first", async () => {
    await typeInCodeEditor("\n# played in the test");
    await page.getByTestId("playtest-button").click();
    await page.getByTestId("toast").getByText("Started playtest using mkxp-z").waitFor({ timeout: 20_000 });
    await expect.poll(() => existsSync(seenScripts()), { timeout: 10_000 }).toBe(true);
    expect(scriptTexts(seenScripts())).toContain("# played in the test");
  });

  it("asks before overwriting a script another program changed, and keeps the disk's on no", async () => {
    const file = join(projectDir, "Scripts", scriptFiles()[0]);
    writeFileSync(file, "# written by another program\n");
    await typeInCodeEditor("\n# edited here");
    await page.getByTestId("save-button").click();
    await devhost.waitForOutput(
      (line) => line.startsWith("message ") && line.includes("was changed by another program"),
    );
    await expect.poll(editorText).toContain("# written by another program");
    expect(readFileSync(file, "utf8")).toBe("# written by another program\n");
    await expect(page.getByTestId("modified-badge").count()).resolves.toBe(0);

    // Without edits, the window's focus brings the disk's text in.
    writeFileSync(file, "# changed again outside\n");
    await page.evaluate(() => window.dispatchEvent(new Event("focus")));
    await expect.poll(editorText).toContain("# changed again outside");
  });

  it("narrows the sidebar after a click, so that the next click reaches the list beside it", async () => {
    await page.locator('[data-tab="Actors"]').click();
    await page.getByTestId("database-editor").waitFor();
    await page.locator('[data-tab="Scripts"]').click();
    const second = page.getByRole("option").nth(1);
    await second.click();
    await expect.poll(() => second.getAttribute("aria-selected")).toBe("true");
    await expect(page.locator('[data-tab="Scripts"]').getAttribute("aria-current")).resolves.toBe("page");
    await expect.poll(async () => (await page.getByTestId("sidebar").boundingBox())?.width).toBeLessThan(80);
  });

  it("keeps every sidebar entry in reach at the smallest window", async () => {
    await page.setViewportSize({ width: 900, height: 600 });
    const box = await page.locator('[data-tab="Settings"]').boundingBox();
    expect(box!.y + box!.height).toBeLessThanOrEqual(600);
    await page.locator('[data-tab="Settings"]').click();
    await page.getByTestId("settings-screen").waitFor();
    await shot("small-window");
    await page.setViewportSize({ width: 1280, height: 840 });
  });

  it("switches the theme and the language", async () => {
    const isDark = () => page.evaluate(() => document.documentElement.classList.contains("dark"));
    const scheme = () => page.evaluate(() => getComputedStyle(document.documentElement).colorScheme);
    const wasDark = await isDark();
    expect(await scheme()).toBe(wasDark ? "dark" : "light");
    await page.getByTestId("theme-toggle").click();
    expect(await isDark()).toBe(!wasDark);
    expect(await scheme()).toBe(wasDark ? "light" : "dark");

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
    await page
      .getByTestId("toast")
      .getByText(/Failed to save:/)
      .waitFor();
    await expect(page.getByTestId("modified-badge").isVisible()).resolves.toBe(true);
    const shown = (await page.locator(".monaco-editor .view-lines").textContent()) ?? "";
    expect(shown.replace(/\u00a0/g, " ")).toContain("kept after a failed save");
    await expect(page.getByTestId("save-button").isEnabled()).resolves.toBe(true);
    await shot("failed-save");
  });

  it("shows the code editor's own texts in Italian", async () => {
    const italian = await openPage(devhost);
    await italian.evaluate(() => localStorage.setItem("velk_language", "it"));
    await italian.reload();
    await italian.getByRole("button", { name: "Apri cartella del progetto" }).click();
    await italian.getByTestId("loading-project").waitFor({ state: "detached", timeout: 15_000 });
    await italian.locator('[data-tab="Scripts"]').click();
    await italian.locator(".monaco-editor .view-lines").click();
    await italian.keyboard.press("Control+h");
    await italian.locator(".find-widget.visible").waitFor();
    await expect(italian.locator(".find-widget .find-part textarea").getAttribute("placeholder")).resolves.toBe(
      "Trova",
    );
    await expect(italian.locator(".find-widget .replace-part textarea").getAttribute("placeholder")).resolves.toBe(
      "Sostituisci",
    );
    await italian.screenshot({ path: join(ARTIFACTS, "shell-find-it.png") });
    await italian.close();
  });
});
