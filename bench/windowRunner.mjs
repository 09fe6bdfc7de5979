// Running a benchmark script inside the page: in the program's real window (build/velk-studio
// under Xvfb, the script put into the page by the window hook bench/window_bench_hook.cpp) or in
// Chromium against the test host (the script as an init script). The script (bench/window/) reports
// its figures as messages; each run answers the figures of its "result" message.
import { spawn } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { createInterface } from "node:readline";
import { withBuiltLibrary } from "./bundle.mjs";
import { launchChromium, startDevhost } from "./devhost.mjs";

const repo = resolve(import.meta.dirname, "..");
const buildDir = resolve(repo, process.env.VELK_BUILD_DIR ?? "build");
export const studio = join(buildDir, "velk-studio");
export const hook = join(buildDir, "bench", "libvelk-window-bench-hook.so");

/** Whether the program and its hook are built. */
export const windowBuilt = () => existsSync(studio) && existsSync(hook);

// ---------------------------------------------------------------- the page's script

/** The page's benchmark script, built from bench/window/entry.ts. */
export function pageScript() {
  const lib = {
    entry: join(repo, "bench/window/entry.ts"),
    formats: ["iife"],
    name: "velkWindowBench",
    fileName: "bench",
  };
  return withBuiltLibrary(lib, (out) => readFileSync(join(out, "bench.iife.js"), "utf8"));
}

const configured = (script, config) => `window.__VELK_BENCH__ = ${JSON.stringify(config)};\n${script}`;

/** Handles the page's messages until "done"; resolves with its figures. */
function collector(label) {
  let figures = null;
  let finish;
  let fail;
  const done = new Promise((res, rej) => ((finish = res), (fail = rej)));
  return {
    done,
    onMessage(text) {
      const message = JSON.parse(text);
      if (message.kind === "log") console.log(`  [${label}] ${message.text}`);
      else if (message.kind === "result") figures = message;
      else if (message.kind === "done") finish(figures);
      else if (message.kind === "error") fail(new Error(`${label}: ${message.message}`));
    },
  };
}

// ---------------------------------------------------------------- the window

function startXvfb() {
  return new Promise((res, rej) => {
    const xvfb = spawn("Xvfb", ["-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
      stdio: ["ignore", "pipe", "ignore"],
    });
    xvfb.on("error", rej);
    createInterface({ input: xvfb.stdout }).once("line", (line) => res({ display: `:${line.trim()}`, xvfb }));
  });
}

/** Runs the script with `config` in the program's window; its figures. */
export async function inWindow(script, config, timeoutMs) {
  const profile = mkdtempSync(join(tmpdir(), "velk-window-bench-profile-"));
  const scriptFile = join(profile, "bench.js");
  writeFileSync(scriptFile, configured(script, config));
  const { display, xvfb } = await startXvfb();
  const env = { ...process.env, DISPLAY: display, LD_PRELOAD: hook, VELK_BENCH_SCRIPT: scriptFile, NO_AT_BRIDGE: "1" };
  for (const [key, dir] of [
    ["HOME", "home"],
    ["XDG_CONFIG_HOME", "config"],
    ["XDG_DATA_HOME", "data"],
    ["XDG_CACHE_HOME", "cache"],
  ]) {
    env[key] = join(profile, dir);
    mkdirSync(env[key], { recursive: true });
  }
  const program = spawn(studio, [], { env, stdio: ["ignore", "pipe", "ignore"] });
  const messages = collector("window");
  createInterface({ input: program.stdout }).on("line", (line) => {
    if (line.startsWith("velk-bench ")) messages.onMessage(line.slice("velk-bench ".length));
  });
  const timer = setTimeout(
    () => messages.onMessage(JSON.stringify({ kind: "error", message: "timed out" })),
    timeoutMs,
  );
  try {
    return await messages.done;
  } finally {
    clearTimeout(timer);
    program.kill("SIGTERM");
    xvfb.kill("SIGTERM");
    rmSync(profile, { recursive: true, force: true });
  }
}

// ---------------------------------------------------------------- Chromium

let browser = null;

/** Runs the script with `config` in Chromium against a test host on `port`; its figures. */
export async function inChromium(script, config, project, port, timeoutMs) {
  browser ??= await launchChromium();
  const host = await startDevhost(project, port);
  const context = await browser.newContext({ viewport: { width: 1280, height: 840 } });
  const messages = collector("chromium");
  await context.exposeBinding("__velkBenchSend", (_source, text) => {
    messages.onMessage(text);
    return JSON.stringify({ webKib: 0, uiKib: 0 });
  });
  await context.addInitScript(() => {
    window.webkit = { messageHandlers: { velkBench: { postMessage: (text) => window.__velkBenchSend(text) } } };
  });
  await context.addInitScript(host.scripts);
  await context.addInitScript(configured(script, config));
  const page = await context.newPage();
  const timer = setTimeout(
    () => messages.onMessage(JSON.stringify({ kind: "error", message: "timed out" })),
    timeoutMs,
  );
  try {
    await page.goto(host.url);
    return await messages.done;
  } finally {
    clearTimeout(timer);
    await context.close();
    host.stop();
  }
}

export async function closeChromium() {
  await browser?.close();
  browser = null;
}
