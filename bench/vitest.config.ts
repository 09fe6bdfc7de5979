import { defineConfig } from "vitest/config";

// Benchmarks that drive the built page in Chromium through the end-to-end harness:
//   npx vitest run --config bench/vitest.config.ts
// They print figures and never fail on them.
export default defineConfig({
  test: {
    root: ".",
    include: ["bench/**/*-bench.ts"],
    environment: "node",
    pool: "forks",
    fileParallelism: false,
    maxWorkers: 1,
    testTimeout: 600_000,
    hookTimeout: 600_000,
  },
});
