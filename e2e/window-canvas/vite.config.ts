import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";

// The canvas check as one classic script, to be put inline into a page loaded from a file.
const here = dirname(fileURLToPath(import.meta.url));
const repoRoot = resolve(here, "../..");

export default defineConfig({
  logLevel: "warn",
  define: { "process.env.NODE_ENV": '"production"' },
  build: {
    outDir: resolve(repoRoot, process.env.VELK_BUILD_DIR ?? "build", "window-canvas"),
    emptyOutDir: false,
    target: "es2022",
    minify: false,
    lib: { entry: join(here, "check.ts"), formats: ["iife"], name: "canvasCheck", fileName: () => "check.js" },
  },
});
