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

/** Builds `entry` (a path from the repository root) into one script and one style sheet. */
export async function bundleForBrowser(entry) {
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
        lib: { entry: join(root, entry), formats: ["iife"], name: "bench", fileName: "bench" },
      },
    });
    const files = readdirSync(out);
    const css = files.find((f) => f.endsWith(".css"));
    return {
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
export async function withBenchPage({ script, style }, measure) {
  const browser = await chromium.launch({
    executablePath: process.env.VELK_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--no-sandbox", "--disable-gpu"],
  });
  try {
    const page = await browser.newPage({ viewport: { width: 1280, height: 840 } });
    await page.setContent('<!doctype html><html><body><div id="root"></div></body></html>');
    await page.addStyleTag({ content: style });
    await page.addScriptTag({ content: script });
    return await measure(page);
  } finally {
    await browser.close();
  }
}
