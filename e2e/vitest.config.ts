import { defineConfig } from "vitest/config";

// End-to-end tests: the built page in Chromium against velk-devhost, one file at a time.
export default defineConfig({
  test: {
    root: ".",
    include: ["e2e/**/*.e2e.test.ts"],
    environment: "node",
    pool: "forks",
    fileParallelism: false,
    maxWorkers: 1,
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
