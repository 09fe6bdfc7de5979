import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { defineConfig } from "vitest/config";
import type { Plugin } from "vite";
import react from "@vitejs/plugin-react";
import tailwindcss from "@tailwindcss/vite";
import { withStartPagePolicy } from "./ui/shell/startPagePolicy.mjs";

const MARKUP_PLACE = "<!--velk-start-markup-->";

// Puts the welcome screen's markup (scripts/render-start-markup.mjs) into the built start page,
// with the addresses of each catalogue's chunks (it and what it imports) for the start script to
// preload; then the page's content security policy, which names the final inline scripts.
function startMarkup(): Plugin {
  return {
    name: "velk-start-markup",
    apply: "build",
    transformIndexHtml: {
      order: "post",
      async handler(html, context) {
        if (!html.includes(MARKUP_PLACE)) throw new Error(`index.html lacks ${MARKUP_PLACE}`);
        const { stdout } = await promisify(execFile)(process.execPath, ["scripts/render-start-markup.mjs"], {
          maxBuffer: 16 << 20,
        });
        const catalogues = Object.values(context.bundle ?? {}).flatMap((chunk) => {
          const language = chunk.type === "chunk" && /\/ui\/locales\/(\w+)\.json$/.exec(chunk.facadeModuleId ?? "");
          if (!language || chunk.type !== "chunk") return [];
          const files = [chunk.fileName, ...chunk.imports].map((file) => `./${file}`).join(" ");
          return [` data-catalogue-${language[1]}="${files}"`];
        });
        const markup = stdout.replace('<template id="velk-start"', `<template id="velk-start"${catalogues.join("")}`);
        return withStartPagePolicy(html.replace(MARKUP_PLACE, markup));
      },
    },
  };
}

// The page is built into dist/, which the host embeds into the program.
export default defineConfig({
  root: "ui",
  base: "./",
  publicDir: "public",
  plugins: [react(), tailwindcss(), startMarkup()],
  build: {
    outDir: "../dist",
    emptyOutDir: true,
    target: "es2022",
    chunkSizeWarningLimit: 8000,
  },
  test: {
    root: ".",
    include: ["ui/**/*.test.{ts,tsx}"],
    environment: "jsdom",
    setupFiles: ["ui/test-setup.ts"],
    // The machines that run the tests may have two slow cores; a test that hangs still fails.
    testTimeout: 30_000,
    hookTimeout: 30_000,
  },
});
