import { describe, expect, it } from "vitest";
import { partOf, runInSlices, runSteps, type Steps } from "./slices";

function* counting(n: number, log: string[]): Steps<number> {
  for (let i = 0; i < n; i++) {
    log.push(`step ${i}`);
    yield (i + 1) / n;
  }
  return n;
}

describe("passes in steps", () => {
  it.each([
    ["a pass within one slice never pauses", 10_000, []],
    ["a pass over its budget pauses between steps with its progress", 0, [0.25, 0.5, 0.75, 1]],
  ])("%s", async (_what, budgetMs, progress) => {
    const log: string[] = [];
    const heard: number[] = [];
    const pause = async () => {
      log.push("pause");
    };
    const result = await runInSlices(counting(4, log), { budgetMs, pause, onProgress: (f) => heard.push(f) });
    expect(result).toBe(runSteps(counting(4, [])));
    expect(heard).toEqual(progress);
    expect(log.filter((entry) => entry === "pause")).toHaveLength(progress.length);
  });

  it("rejects with the error a step throws, and maps progress into a part of a larger pass", async () => {
    function* failing(): Steps<void> {
      yield 0.5;
      throw new Error("broken entry");
    }
    await expect(runInSlices(failing(), { budgetMs: 0, pause: async () => {} })).rejects.toThrow("broken entry");
    const heard: number[] = [];
    await runInSlices(partOf(counting(2, []), 0.6, 0.4), { budgetMs: 0, onProgress: (f) => heard.push(f) });
    expect(heard).toEqual([0.8, 1]);
  });
});
