import { describe, expect, it } from "vitest";
import { SLICE_MS, turnsOf } from "./intakeTurns";

/** A page whose clock moves only when a file is taken in, and whose frames are drawn on demand. */
function page() {
  let now = 0;
  const frames: (() => void)[] = [];
  const log: string[] = [];
  const turn = turnsOf({
    now: () => now,
    afterFrame: () => new Promise((resolve) => frames.push(() => resolve())),
  });
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return {
    log,
    /** Asks turns for files that each take `ms` once given. */
    take: (names: string[], ms: number) =>
      names.map((name) =>
        turn().then(() => {
          log.push(name);
          now += ms;
        }),
      ),
    async frame() {
      await settle();
      log.push("frame");
      frames.splice(0).forEach((draw) => draw());
      await settle();
    },
    settle,
  };
}

describe("taking files in between the page's frames", () => {
  it.each<[string, number, string[]]>([
    [
      "small files fill a slice, then wait for the next frame",
      SLICE_MS * 0.4,
      ["frame", "a", "b", "c", "frame", "d", "e", "f"],
    ],
    ["a file that fills the slice alone has a frame of its own", SLICE_MS, ["frame", "a", "frame", "b", "frame", "c"]],
  ])("%s", async (_, ms, expected) => {
    const p = page();
    p.take(["a", "b", "c", "d", "e", "f"], ms);
    for (let n = 0; n < 3; n++) await p.frame();
    expect(p.log.slice(0, expected.length)).toEqual(expected);
  });

  it("gives the turns in the order asked, across frames", async () => {
    const p = page();
    const all = Promise.all(p.take(["a", "b", "c", "d"], SLICE_MS / 2));
    for (let n = 0; n < 4; n++) await p.frame();
    await all;
    expect(p.log.filter((entry) => entry !== "frame")).toEqual(["a", "b", "c", "d"]);
  });
});
