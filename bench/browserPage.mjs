// Page components bundled as the page bundles them (React, styles) and loaded into a blank page
// of Debian's Chromium, for the benchmarks that time them with layout.
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { chromium } from "playwright-core";
import { build } from "vite";

const root = resolve(import.meta.dirname, "..");

/**
 * Builds `entry` (a path from the repository root) into one module script and one style sheet;
 * the entry announces itself by setting `window[global]`. A module, since the page's start-up
 * awaits its catalogues at the top level.
 */
export async function bundleForBrowser(entry, global) {
  const out = mkdtempSync(join(tmpdir(), "velk-bench-page-"));
  try {
    await build({
      configFile: false,
      logLevel: "silent",
      plugins: [react(), tailwindcss()],
      define: { "process.env.NODE_ENV": '"production"' },
      build: {
        outDir: out,
        minify: true,
        cssCodeSplit: false,
        lib: { entry: join(root, entry), formats: ["es"], fileName: "bench" },
        rollupOptions: { output: { codeSplitting: false } },
      },
    });
    const files = readdirSync(out);
    const css = files.find((f) => f.endsWith(".css"));
    return {
      global,
      script: readFileSync(
        join(
          out,
          files.find((f) => f.endsWith(".js")),
        ),
        "utf8",
      ),
      style: css ? readFileSync(join(out, css), "utf8") : "",
    };
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

/** Runs `measure(page)` on a 1280 x 840 page holding the bundle and a `#root` element. */
export async function withBenchPage({ global, script, style }, measure) {
  const browser = await chromium.launch({
    executablePath: process.env.VELK_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu"],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 840 } });
    await page.setContent('<!doctype html><html><body><div id="root"></div></body></html>');
    await page.addStyleTag({ content: style });
    await page.addScriptTag({ content: script, type: "module" });
    await page.waitForFunction((name) => name in window, global);
    return await measure(page);
  } finally {
    await browser.close();
  }
}
