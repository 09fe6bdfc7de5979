#!/usr/bin/env node
// Build step: prints the start page's welcome-screen markup (ui/shell/startMarkup.tsx), drawn in
// Node by the page's own components, with a storage of its own in place of the browser's.
import { resolve } from "node:path";
import react from "@vitejs/plugin-react";
import { createServer } from "vite";

const repo = resolve(import.meta.dirname, "..");

function memoryStorage() {
  const data = new Map();
  return {
    get length() {
      return data.size;
    },
    clear: () => data.clear(),
    getItem: (key) => (data.has(key) ? data.get(key) : null),
    key: (index) => [...data.keys()][index] ?? null,
    removeItem: (key) => void data.delete(key),
    setItem: (key, value) => void data.set(key, String(value)),
  };
}

const storage = memoryStorage();
globalThis.window = globalThis;
globalThis.localStorage = storage;

// A server of its own, open until the end: the page loads catalogues as it goes.
const server = await createServer({
  configFile: false,
  root: resolve(repo, "ui"),
  logLevel: "error",
  plugins: [react()],
  appType: "custom",
  server: { middlewareMode: true, hmr: false, ws: false },
});
try {
  const module = await server.ssrLoadModule(resolve(repo, "ui/shell/startMarkup.tsx"));
  process.stdout.write(await module.renderStartMarkup(storage));
} finally {
  await server.close();
}
