// The start page in Chromium against the test host. With the page's script held back, the first
// paint already shows the stored language, theme and accent with the recent projects; once the
// script has run it takes that screen over without a complaint, and a click made before it ran
// is answered: Open Project Folder picks the project, a recent project's row opens it.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchPage, startDevhost, type Devhost } from "./harness";

const ARTIFACTS = join(__dirname, "artifacts");
const FIXTURE = join(__dirname, "fixtures", "make-project.rb");

let root: string;
let projectDir: string;
let devhost: Devhost;

beforeAll(async () => {
  mkdirSync(ARTIFACTS, { recursive: true });
  root = mkdtempSync(join(tmpdir(), "velk-start-e2e-"));
  projectDir = join(root, "Quest");
  execFileSync("ruby", [FIXTURE, projectDir]);
  devhost = await startDevhost({ pickFolder: projectDir, confirm: "yes" });
});

afterAll(async () => {
  await devhost?.stop();
  rmSync(root, { recursive: true, force: true });
});

type Rgb = [number, number, number];

/** The colour of a screenshot's pixel, read by a canvas in a page of its own. */
async function pixel(page: Page, png: Buffer, x: number, y: number): Promise<Rgb> {
  const reader = await page.context().newPage();
  try {
    return await reader.evaluate(
      async ({ data, x, y }) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext("2d")!;
        context.drawImage(image, 0, 0);
        const [r, g, b] = context.getImageData(x, y, 1, 1).data;
        return [r, g, b] as Rgb;
      },
      { data: png.toString("base64"), x, y },
    );
  } finally {
    await reader.close();
  }
}

interface Case {
  name: string;
  stored: Record<string, string>;
  open: string;
  background: Rgb;
  accent: Rgb;
  /** The scheme native controls follow. */
  scheme: "dark" | "light";
  /** What the test clicks before the page's script has run. */
  click: "open" | "recent";
}

const CASES: Case[] = [
  {
    name: "Italian, dark",
    stored: { velk_language: "it", velk_theme: "dark" },
    open: "Apri cartella del progetto",
    background: [22, 22, 30],
    accent: [59, 130, 246],
    scheme: "dark",
    click: "open",
  },
  {
    name: "English, light, red",
    stored: { velk_language: "en", velk_theme: "light", velk_primary_color: "red" },
    open: "Open Project Folder",
    background: [241, 245, 249],
    accent: [239, 68, 68],
    scheme: "light",
    click: "recent",
  },
];

describe("start page", () => {
  it.each(CASES)("$name: shown at the first paint, then answers", async (c) => {
    const { context, page } = await launchPage(devhost);
    const stored = { ...c.stored, velk_recent_projects: JSON.stringify([projectDir, "/games/Gone"]) };
    await context.addInitScript((entries) => {
      for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
    }, stored);
    // What the start would say if the screen had to be drawn afresh, and any uncaught error.
    const problems: string[] = [];
    page.on("console", (message) => /Start page|hydrat/i.test(message.text()) && problems.push(message.text()));
    page.on("pageerror", (error) => problems.push(error.message));
    // The page asks for its logo once (the browser's own favicon fetch aside: the window has none).
    const logos: string[] = [];
    page.on(
      "request",
      (r) => r.url().endsWith("/velk-studio.png") && r.resourceType() !== "other" && logos.push(r.url()),
    );

    // The page's script waits until the first paint has been looked at.
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    await page.route(/\/assets\/index-[^/]+\.js$/, async (route) => {
      await held;
      await route.continue();
    });

    await page.goto(devhost.url, { waitUntil: "commit" });
    const open = page.getByRole("button", { name: c.open });
    await open.waitFor();
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const shot = await page.screenshot({ path: join(ARTIFACTS, `start-${c.name.replace(/\W+/g, "-")}.png`) });
    expect(await page.evaluate(() => typeof (window as { __VELK_START__?: unknown }).__VELK_START__)).toBe("object");
    await expect(page.getByRole("heading", { name: "Velk Studio" }).count()).resolves.toBe(1);
    expect(await page.locator("li .font-medium").allTextContents()).toEqual(["Quest", "Gone"]);
    expect(await pixel(page, shot, 8, 800)).toEqual(c.background);
    expect(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme)).toBe(c.scheme);
    const button = (await open.boundingBox())!;
    expect(await pixel(page, shot, Math.round(button.x + 3), Math.round(button.y + button.height / 2))).toEqual(
      c.accent,
    );

    if (c.click === "open") await open.click();
    else await page.getByText(projectDir, { exact: true }).click();
    release();

    await page.getByTestId("sidebar").waitFor({ timeout: 20000 });
    expect(problems).toEqual([]);
    expect(logos).toHaveLength(1);
    await page.close();
  });
});

describe("the start page's content security policy", () => {
  it("lets the page, its code editor with its worker and the map canvas work, and blocks nothing they use", async () => {
    const { context, page } = await launchPage(devhost);
    // Placed before the page's own scripts; the browser reports every blocked load or script.
    await context.addInitScript(() => {
      const seen: string[] = [];
      (window as { __violations?: string[] }).__violations = seen;
      document.addEventListener("securitypolicyviolation", (e) => seen.push(`${e.violatedDirective} ${e.blockedURI}`));
    });
    const refusals: string[] = [];
    page.on("console", (message) => /Content Security Policy/i.test(message.text()) && refusals.push(message.text()));
    await page.goto(devhost.url);
    expect(await page.locator('meta[http-equiv="Content-Security-Policy"]').getAttribute("content")).toMatch(
      /^default-src 'none'; script-src 'self' 'sha256-/,
    );
    await page.getByRole("button", { name: "Open Project Folder" }).click();
    await page.getByTestId("loading-project").waitFor({ state: "detached", timeout: 30_000 });
    await page.locator("canvas").first().waitFor();
    await page.locator('[data-tab="Scripts"]').click();
    await page.locator(".monaco-editor .view-lines").waitFor({ timeout: 20_000 });
    await expect
      .poll(() =>
        page
          .workers()
          .map((worker) => worker.url())
          .join(" "),
      )
      .toMatch(/editor\.worker/);
    expect(await page.evaluate(() => (window as { __violations?: string[] }).__violations)).toEqual([]);
    expect(refusals).toEqual([]);
    await page.close();
  });
});
