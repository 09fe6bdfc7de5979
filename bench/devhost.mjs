// The test host and Chromium for the benchmarks that time the built page.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { chromium } from "playwright-core";

const repo = resolve(import.meta.dirname, "..");
export const devhostPath = join(resolve(repo, process.env.VELK_BUILD_DIR ?? "build"), "velk-devhost");

/** Ends the run when the host has not been built. */
export function requireDevhost() {
  if (existsSync(devhostPath)) return;
  console.error(`missing ${devhostPath}: build the host first`);
  process.exit(1);
}

/** Starts the host on the port, its folder picker answering the project; the page's scripts with the key. */
export async function startDevhost(projectDir, port) {
  const keyFile = join(projectDir, "..", `key-${port}`);
  const child = spawn(devhostPath, ["--port", String(port), "--key-file", keyFile, "--pick-folder", projectDir], {
    stdio: "ignore",
  });
  for (let i = 0; i < 100 && !existsSync(keyFile); i++) await delay(50);
  if (!existsSync(keyFile)) throw new Error("velk-devhost did not start");
  const url = `http://127.0.0.1:${port}/`;
  const key = readFileSync(keyFile, "utf8").trim();
  const scripts = await (await fetch(`${url}__velk/page-scripts.js`, { headers: { "Velk-Invoke-Key": key } })).text();
  return { url, key, pid: child.pid, scripts, stop: () => child.kill("SIGTERM") };
}

/**
 * A fresh temporary folder with `Project` in it, made by the Ruby scripts in turn: each is a path
 * in the repository and the arguments that follow the project's folder.
 */
export function makeBenchProject(prefix, scripts) {
  const root = mkdtempSync(join(tmpdir(), prefix));
  const projectDir = join(root, "Project");
  for (const [script, ...args] of scripts) execFileSync("ruby", [join(repo, script), projectDir, ...args]);
  return { root, projectDir };
}

/** Debian's Chromium, headless, with the given extra switches. */
export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: [
      "--no-sandbox",
      "--disable-gpu",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      ...extraArgs,
    ],
  });
}

/** The built page in a new context of `browser`, once it has opened the project the host's picker answers. */
export async function openProjectPage(browser, host, timeout = 120_000) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.addInitScript(host.scripts);
  const page = await context.newPage();
  await page.goto(host.url);
  await page.getByRole("button", { name: "Open Project Folder" }).click();
  await page.getByTestId("loading-project").waitFor({ state: "detached", timeout });
  await page.getByTestId("busy-overlay").waitFor({ state: "detached", timeout });
  return { context, page };
}

const BENCH_PAGES = join(repo, "bench/pages");
const CONTENT_TYPES = { ".js": "text/javascript", ".css": "text/css", ".html": "text/html", ".woff2": "font/woff2" };

/** Builds `html` of bench/pages as the page is built (workers included), for /__bench/ of the host. */
export async function buildBenchPage(html, plugins = []) {
  const { build } = await import("vite");
  const out = mkdtempSync(join(tmpdir(), "velk-bench-page-"));
  await build({
    configFile: false,
    root: BENCH_PAGES,
    base: "/__bench/",
    logLevel: "silent",
    plugins,
    build: { outDir: out, emptyOutDir: true, rollupOptions: { input: join(BENCH_PAGES, html) } },
  });
  return out;
}

/**
 * Opens the built page `html` in a new context of `browser` on the host's own origin (served from
 * `pageDir` through Playwright's routing), so that its command calls reach the host as the
 * program's do.
 */
export async function openBenchPage(browser, host, pageDir, html, contextOptions = {}) {
  const context = await browser.newContext(contextOptions);
  await context.addInitScript(host.scripts);
  await context.route(`${host.url}__bench/**`, (route) => {
    const file = resolve(pageDir, `.${new URL(route.request().url()).pathname.slice("/__bench".length)}`);
    if (!file.startsWith(pageDir) || !existsSync(file)) return route.fulfill({ status: 404 });
    return route.fulfill({
      status: 200,
      contentType: CONTENT_TYPES[extname(file)] ?? "application/octet-stream",
      body: readFileSync(file),
    });
  });
  const page = await context.newPage();
  await page.goto(`${host.url}__bench/${html}`);
  return { context, page };
}
