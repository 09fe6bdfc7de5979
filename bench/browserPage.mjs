// Page code bundled as the page bundles it (React, styles, workers) and loaded into a blank page
// of Debian's Chromium, or into a document of the test host's origin, for the benchmarks that
// time it.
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
      plugins: [react(), tailwindcss(), inlineWorkers()],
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

/**
 * The page's workers (`?worker` imports) built into the script and started from Blob addresses,
 * which belong to the page's origin: one script then holds the whole page, wherever it is written.
 */
function inlineWorkers() {
  return {
    name: "velk-bench-inline-workers",
    enforce: "pre",
    resolveId(source, importer, options) {
      if (!/[?&]worker$/.test(source)) return null;
      return this.resolve(`${source}&inline`, importer, { ...options, skipSelf: true });
    },
  };
}

/**
 * Opens the bundle in a new page of `context` on the test host's own origin, as the program's
 * page is: a document of the host (whose channel scripts the context's init script put in place)
 * is rewritten to hold the bundle. The page is not routed, since the browser driver's routing
 * would intercept every command call as well and slow large bodies.
 */
export async function openOnHost(context, host, { global, script, style }) {
  const page = await context.newPage();
  await page.goto(new URL("__velk/page-scripts.js", host.url).href);
  await page.setContent(
    '<!doctype html><html><head><meta charset="utf-8"></head><body><div id="root"></div></body></html>',
  );
  if (style) await page.addStyleTag({ content: style });
  await page.addScriptTag({ content: script, type: "module" });
  await page.waitForFunction((name) => name in window, global);
  return page;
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
