import { readdirSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";

// Test-only pages: each e2e/pages/<name>.tsx mounts one component. The end-to-end harness serves
// the build under /__test/ on the test host's own origin (see openTestPage in e2e/harness.ts).
const pagesDir = dirname(fileURLToPath(import.meta.url));
const repoRoot = resolve(pagesDir, "../..");

const entries = Object.fromEntries(
  readdirSync(pagesDir)
    .filter((file) => file.endsWith(".tsx"))
    .map((file) => [file.replace(/\.tsx$/, ""), join(pagesDir, file)]),
);

export default defineConfig({
  root: pagesDir,
  base: "/__test/",
  logLevel: "warn",
  plugins: [react(), tailwindcss()],
  build: {
    outDir: resolve(repoRoot, process.env.VELK_BUILD_DIR ?? "build", "e2e-pages"),
    emptyOutDir: true,
    target: "es2022",
    manifest: true,
    minify: false,
    chunkSizeWarningLimit: 8000,
    rollupOptions: { input: entries },
  },
});
