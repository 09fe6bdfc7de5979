// Page modules bundled as the page bundles them, for the benchmarks that time them in Node or put
// them into a page.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { build } from "vite";

const root = resolve(import.meta.dirname, "..");

/** Builds Vite's library `lib` into a folder of its own, gives `read` that folder, then removes it. */
export async function withBuiltLibrary(lib, read) {
  const out = mkdtempSync(join(tmpdir(), "velk-bench-bundle-"));
  try {
    await build({ configFile: false, logLevel: "silent", build: { outDir: out, minify: false, lib } });
    return await read(out);
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

/** Builds `entry` (a path from the repository root) and imports the result. */
export function importBundled(entry, name) {
  return withBuiltLibrary(
    { entry: join(root, entry), formats: ["es"], fileName: name },
    (out) => import(join(out, `${name}.js`)),
  );
}
