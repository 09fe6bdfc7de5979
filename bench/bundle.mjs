// Page modules bundled as the page bundles them, for the benchmarks that time them in Node.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { build } from "vite";

const root = resolve(import.meta.dirname, "..");

/** Builds `entry` (a path from the repository root) and imports the result. */
export async function importBundled(entry, name) {
  const out = mkdtempSync(join(tmpdir(), "velk-bench-bundle-"));
  try {
    await build({
      configFile: false,
      logLevel: "silent",
      build: { outDir: out, minify: false, lib: { entry: join(root, entry), formats: ["es"], fileName: name } },
    });
    return await import(join(out, `${name}.js`));
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}
