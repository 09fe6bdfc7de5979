// Starts the test host and opens the built page in Chromium with the host's channel scripts in
// place, the way the program's window injects them.
import { spawn, type ChildProcess } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium, type Browser, type BrowserContext, type Page } from "playwright-core";
import type {} from "./pages/lib/testPage";

export const repoRoot = resolve(fileURLToPath(new URL("..", import.meta.url)));
const buildDir = resolve(repoRoot, process.env.VELK_BUILD_DIR ?? "build");

export interface DevhostOptions {
  /** Every folder picker answers this path; without it every pick is cancelled. */
  pickFolder?: string;
  /** The answer to every yes/no question (default: no). */
  confirm?: boolean | "yes" | "no";
  /** Seconds after which the host closes an idle connection (the host's default otherwise). */
  idleSeconds?: number;
  /** The process's limit of open descriptors (ulimit -n). */
  maxOpenFiles?: number;
  /** The process's limit of virtual memory in KiB (ulimit -v). */
  maxVirtualMemoryKiB?: number;
  /** Variables set in the host's environment on top of this process's. */
  env?: Record<string, string>;
}

export interface CallResult {
  status: number;
  body: unknown;
}

export interface Devhost {
  url: string;
  key: string;
  /** The host's process id. */
  pid: number;
  /** Lines the host reported: "open_url <url>", "open_path <path>", "reveal_item <path>", "message <text>". */
  output(): string[];
  /** Waits until a reported line satisfies the test (or fails after the timeout). */
  waitForOutput(test: (line: string) => boolean, timeoutMs?: number): Promise<string>;
  /**
   * A command request straight over HTTP. `args` is sent as JSON, a string as the raw body;
   * `key` defaults to the right one (null: no key header).
   */
  call(command: string, args?: unknown, key?: string | null, headers?: Record<string, string>): Promise<CallResult>;
  stop(): Promise<void>;
}

const browserArgs = [
  "--no-sandbox",
  "--disable-gpu",
  "--disable-background-networking",
  "--disable-component-update",
  "--disable-sync",
  "--no-first-run",
];

function waitForListening(child: ChildProcess, lines: string[], timeoutMs: number): Promise<string> {
  return new Promise((resolveUrl, reject) => {
    let buffered = "";
    let stderr = "";
    const timer = setTimeout(() => reject(new Error(`velk-devhost did not start: ${stderr}`)), timeoutMs);
    child.stderr?.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
    child.stdout?.on("data", (chunk: Buffer) => {
      buffered += chunk.toString();
      let newline: number;
      while ((newline = buffered.indexOf("\n")) >= 0) {
        const line = buffered.slice(0, newline);
        buffered = buffered.slice(newline + 1);
        const listening = /^listening on (\S+)$/.exec(line);
        if (listening) {
          clearTimeout(timer);
          resolveUrl(listening[1]);
        } else {
          lines.push(line);
        }
      }
    });
    child.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`velk-devhost exited with ${code}: ${stderr}`));
    });
  });
}

export async function startDevhost(options: DevhostOptions = {}): Promise<Devhost> {
  const dir = mkdtempSync(join(tmpdir(), "velk-devhost-"));
  const keyFile = join(dir, "key");
  const args = [
    "--port",
    "0",
    "--key-file",
    keyFile,
    "--confirm",
    options.confirm === true || options.confirm === "yes" ? "yes" : "no",
  ];
  if (options.pickFolder !== undefined) args.push("--pick-folder", options.pickFolder);
  if (options.idleSeconds !== undefined) args.push("--idle-seconds", String(options.idleSeconds));
  const program = join(buildDir, "velk-devhost");
  const env = { ...process.env, ...options.env };
  const limits = [
    ...(options.maxOpenFiles === undefined ? [] : [`ulimit -n ${options.maxOpenFiles}`]),
    ...(options.maxVirtualMemoryKiB === undefined ? [] : [`ulimit -v ${options.maxVirtualMemoryKiB}`]),
  ];
  const child =
    limits.length === 0
      ? spawn(program, args, { stdio: ["ignore", "pipe", "pipe"], env })
      : spawn("/bin/sh", ["-c", `${limits.join(" && ")} && exec "$@"`, "sh", program, ...args], {
          stdio: ["ignore", "pipe", "pipe"],
          env,
        });
  const lines: string[] = [];
  const pages = new Set<Page>();
  let url: string;
  try {
    url = await waitForListening(child, lines, 15000);
  } catch (e) {
    child.kill("SIGKILL");
    rmSync(dir, { recursive: true, force: true });
    throw e;
  }
  const key = readFileSync(keyFile, "utf8");

  const devhost: Devhost & { pages: Set<Page> } = {
    url,
    key,
    pid: child.pid!,
    pages,
    output: () => [...lines],
    async waitForOutput(test, timeoutMs = 5000) {
      const end = Date.now() + timeoutMs;
      for (;;) {
        const hit = lines.find(test);
        if (hit !== undefined) return hit;
        if (Date.now() > end) throw new Error(`no such line in: ${JSON.stringify(lines)}`);
        await new Promise((r) => setTimeout(r, 25));
      }
    },
    async call(command, callArgs = {}, callKey = key, headers = {}) {
      const response = await fetch(`${url}/ipc/${encodeURIComponent(command)}`, {
        method: "POST",
        headers: {
          "Content-Type": "application/json",
          ...(callKey === null ? {} : { "Velk-Invoke-Key": callKey }),
          ...headers,
        },
        body: typeof callArgs === "string" ? callArgs : JSON.stringify(callArgs),
      });
      const text = await response.text();
      let body: unknown = text;
      try {
        body = JSON.parse(text);
      } catch {
        // not JSON: a refusal's plain text
      }
      return { status: response.status, body };
    },
    async stop() {
      await Promise.all([...pages].map((p) => p.close().catch(() => {})));
      if (child.exitCode === null) {
        const exited = new Promise((r) => child.once("exit", r));
        child.kill("SIGTERM");
        await exited;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
  return devhost;
}

/**
 * Lets the page's services run in this Node process against the test host, the way the window's
 * bridge carries them (with a browser storage kept in memory).
 */
export function installHostBridge(devhost: Devhost): void {
  const store = new Map<string, string>();
  Object.assign(globalThis, {
    window: globalThis,
    localStorage: {
      getItem: (k: string) => store.get(k) ?? null,
      setItem: (k: string, v: string) => store.set(k, v),
      removeItem: (k: string) => store.delete(k),
    },
    __VELK_IPC__: {
      os: "linux",
      invoke: async (cmd: string, args?: Record<string, unknown>) => {
        const answer = await devhost.call(cmd, args ?? {});
        if (answer.status !== 200) throw typeof answer.body === "string" ? answer.body : JSON.stringify(answer.body);
        return answer.body;
      },
    },
  });
}

/** The channel and component scripts as the host serves them to a client that has this run's key. */
export async function pageScripts(devhost: Devhost): Promise<string> {
  const response = await fetch(`${devhost.url}/__velk/page-scripts.js`, {
    headers: { "Velk-Invoke-Key": devhost.key },
  });
  const text = await response.text();
  if (!response.ok) throw new Error(`the page scripts were refused: ${response.status} ${text}`);
  return text;
}

/** A fresh Chromium with the host's channel scripts in place; closing the page closes the browser. */
export async function launchPage(devhost: Devhost): Promise<{ context: BrowserContext; page: Page }> {
  const scripts = await pageScripts(devhost);
  const browser: Browser = await chromium.launch({
    executablePath: process.env.VELK_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: browserArgs,
  });
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  await context.addInitScript({ content: scripts });
  const page = await context.newPage();
  page.once("close", () => void browser.close().catch(() => {}));
  (devhost as Devhost & { pages?: Set<Page> }).pages?.add(page);
  return { context, page };
}

const messagesOfPages = new WeakMap<Page, string[]>();

/** What a page opened with `openProjectPage` has written to its console, and its uncaught errors. */
export function messagesOf(page: Page): readonly string[] {
  return messagesOfPages.get(page) ?? [];
}

/** The page's console messages and uncaught errors from now on, with their times. */
function pageMessages(page: Page): string[] {
  const said: string[] = [];
  messagesOfPages.set(page, said);
  const at = () => `${Math.round(performance.now())} ms`;
  page.on("console", (message) => said.push(`${at()} ${message.type()}: ${message.text()}`));
  page.on("pageerror", (error) => said.push(`${at()} uncaught: ${error.message}`));
  return said;
}

/** Opens `path` of the built page in a fresh Chromium; closing the page closes the browser. */
export async function openPage(devhost: Devhost, path = "/"): Promise<Page> {
  const { page } = await launchPage(devhost);
  await page.goto(devhost.url + path);
  return page;
}

/**
 * Opens the built page and the project the host's folder picker answers (unpacked the first time),
 * and waits until its first screen shows.
 */
export async function openProjectPage(devhost: Devhost, timeout = 30_000): Promise<Page> {
  const { page } = await launchPage(devhost);
  const said = pageMessages(page);
  await page.goto(devhost.url + "/");
  await page.getByRole("button", { name: "Open Project Folder" }).click();
  said.push(`${Math.round(performance.now())} ms: the harness clicked Open Project Folder`);
  try {
    await page.getByTestId("sidebar").waitFor();
  } catch (error) {
    // A start that never shows its project is rare; what the page said is all there is to go on.
    const shown = await page.evaluate(() => document.body.innerText.slice(0, 1000)).catch(() => "(unreadable)");
    throw new Error(`${String(error)}\nwhat the page said:\n${said.join("\n")}\nwhat it shows:\n${shown}`, {
      cause: error,
    });
  }
  await page.getByTestId("loading-project").waitFor({ state: "detached", timeout });
  await page.getByTestId("busy-overlay").waitFor({ state: "detached", timeout });
  return page;
}

const testPagesDir = join(buildDir, "e2e-pages");
let testPagesBuild: Promise<void> | null = null;

/** Builds the test pages once per test process (they are small; a build takes a few seconds). */
function buildTestPages(): Promise<void> {
  testPagesBuild ??= (async () => {
    const { build } = await import("vite");
    // The pages run React as the program ships it: the test runner's NODE_ENV would give its
    // development build, several times slower, to benchmarks that use these pages.
    const runnerEnv = process.env.NODE_ENV;
    process.env.NODE_ENV = "production";
    try {
      await build({ configFile: join(repoRoot, "e2e/pages/vite.config.ts"), logLevel: "warn", mode: "production" });
    } finally {
      process.env.NODE_ENV = runnerEnv;
    }
  })();
  return testPagesBuild;
}

const CONTENT_TYPES: Record<string, string> = {
  ".js": "text/javascript",
  ".css": "text/css",
  ".html": "text/html",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
  ".json": "application/json",
};

type ManifestChunk = { file: string; css?: string[]; imports?: string[]; isEntry?: boolean };

/** The style sheets of a chunk and of every chunk it imports: shared code carries its own. */
function chunkStyles(manifest: Record<string, ManifestChunk>, key: string, seen = new Set<string>()): string[] {
  if (seen.has(key) || !manifest[key]) return [];
  seen.add(key);
  const chunk = manifest[key];
  return [...(chunk.imports ?? []).flatMap((child) => chunkStyles(manifest, child, seen)), ...(chunk.css ?? [])];
}

function testPageHtml(name: string): string | null {
  const manifest = JSON.parse(readFileSync(join(testPagesDir, ".vite/manifest.json"), "utf8")) as Record<
    string,
    ManifestChunk
  >;
  const entry = manifest[`${name}.tsx`];
  if (!entry?.isEntry) return null;
  const styles = [...new Set(chunkStyles(manifest, `${name}.tsx`))]
    .map((css) => `<link rel="stylesheet" href="/__test/${css}">`)
    .join("");
  return `<!doctype html><html><head><meta charset="utf-8"><title>${name}</title>${styles}</head><body><script type="module" src="/__test/${entry.file}"></script></body></html>`;
}

/**
 * Opens the test page `name` (the component that e2e/pages/<name>.tsx mounts) in a fresh Chromium,
 * on the test host's own origin: requests under <devhost url>/__test/ are answered from the built
 * test pages through `context.route`, every other request (the command channel above all) goes to
 * the real test host. `query` is appended to the page's address.
 *
 * A test page calls `defineTestPage` (e2e/pages/lib/testPage.tsx); the test then mounts the
 * component with `page.evaluate((p) => window.__testPage!.mount(p), props)` and reads what it
 * reported from `window.__testPage.events`. Sheets and other pictures for test projects come from
 * e2e/fixtures/make-sheets.sh.
 */
export async function openTestPage(devhost: Devhost, name: string, query = ""): Promise<Page> {
  await buildTestPages();
  const { context, page } = await launchPage(devhost);
  await context.route(`${devhost.url}/__test/**`, async (route) => {
    const path = decodeURIComponent(new URL(route.request().url()).pathname.slice("/__test/".length));
    const pageName = path.replace(/\/$/, "");
    if (!pageName.includes(".") && !pageName.includes("/")) {
      const html = testPageHtml(pageName);
      await route.fulfill(
        html ? { status: 200, contentType: "text/html", body: html } : { status: 404, body: "no such test page" },
      );
      return;
    }
    const file = resolve(testPagesDir, path);
    if (!file.startsWith(testPagesDir + "/") || !existsSync(file)) {
      await route.fulfill({ status: 404, body: "not found" });
      return;
    }
    await route.fulfill({
      status: 200,
      contentType: CONTENT_TYPES[extname(file)] ?? "application/octet-stream",
      body: readFileSync(file),
    });
  });
  await page.goto(`${devhost.url}/__test/${name}/${query}`);
  await page.waitForFunction(() => window.__testPage !== undefined);
  return page;
}
