// A benchmark page in the program's real window under Xvfb: the page is built as the program's
// page is (its project folder built in), packed into a copy of the program in place of its own
// page (bench/CMakeLists.txt), and run until it has written its figures into the project. The
// page and that program are built in a folder of their own (build-window-page/, or
// $VELK_WINDOW_PAGE_BUILD_DIR), never in the program's build folder, which tests may be using.
import { execFileSync, spawn } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, renameSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { setTimeout as delay } from "node:timers/promises";

const repo = resolve(import.meta.dirname, "..");
const pageBuildDir = resolve(repo, process.env.VELK_WINDOW_PAGE_BUILD_DIR ?? "build-window-page");

/** Whether the window can be run here (Xvfb, and the page the program embeds built). */
export function windowAvailable() {
  try {
    execFileSync("which", ["xvfb-run", "dbus-run-session"], { stdio: "ignore" });
  } catch {
    return false;
  }
  return existsSync(join(repo, "dist", "index.html"));
}

/** The benchmark's own build folder, configured once; the program's page comes from dist/ as in build/. */
function configured() {
  if (existsSync(join(pageBuildDir, "build.ninja"))) return;
  execFileSync("cmake", ["-S", repo, "-B", pageBuildDir, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release"], {
    stdio: "ignore",
  });
}

/**
 * Builds bench/pages/`html` as the page of `target` (whose page folder is `page` in the bench folder of
 * the benchmark's build),
 * runs it in the window and answers the JSON it writes to `resultFile`.
 */
export async function runInWindow({ html, target, page, define, resultFile, timeoutMs = 600_000 }) {
  const { build } = await import("vite");
  configured();
  const out = join(pageBuildDir, "bench", page);
  rmSync(out, { recursive: true, force: true });
  await build({
    configFile: false,
    root: join(repo, "bench/pages"),
    base: "/",
    logLevel: "silent",
    define,
    build: { outDir: out, emptyOutDir: true, rollupOptions: { input: join(repo, "bench/pages", html) } },
  });
  renameSync(join(out, html), join(out, "index.html"));
  execFileSync("cmake", ["--build", pageBuildDir, "--target", target], { stdio: "ignore" });

  const home = mkdtempSync(join(tmpdir(), "velk-window-bench-home-"));
  const env = { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, "config"), XDG_DATA_HOME: join(home, "data") };
  env.XDG_CACHE_HOME = join(home, "cache");
  const child = spawn(
    "xvfb-run",
    ["-a", "-s", "-screen 0 1600x1000x24", "dbus-run-session", "--", join(pageBuildDir, "bench", target)],
    { env, stdio: "ignore", detached: true },
  );
  let exited = false;
  child.on("exit", () => (exited = true));
  try {
    const until = Date.now() + timeoutMs;
    while (!existsSync(resultFile)) {
      if (exited) throw new Error(`${target} ended before it wrote its figures`);
      if (Date.now() > until) throw new Error(`${target} wrote no figures in ${timeoutMs / 1000} s`);
      await delay(200);
    }
    // The file is written whole by one command; give it a moment to be complete.
    let text = "";
    for (let i = 0; i < 50; i++) {
      text = readFileSync(resultFile, "utf8");
      try {
        return JSON.parse(text);
      } catch {
        await delay(100);
      }
    }
    throw new Error(`${resultFile} holds no figures: ${text.slice(0, 200)}`);
  } finally {
    if (!exited) process.kill(-child.pid, "SIGTERM");
    rmSync(home, { recursive: true, force: true });
  }
}
