// The test host and Chromium for the benchmarks that time the built page.
import { spawn } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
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
  const scripts = (await (await fetch(`${url}__velk/page-scripts.js`)).text()).replaceAll("__VELK_INVOKE_KEY__", key);
  return { url, scripts, stop: () => child.kill("SIGTERM") };
}

/** Debian's Chromium, headless, with the given extra switches. */
export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
      "--disable-sync", "--no-first-run", ...extraArgs],
  });
}
