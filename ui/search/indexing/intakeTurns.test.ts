import { describe, expect, it } from "vitest";
import { FRAME_MS, MARGIN_MS, turnsOf } from "./intakeTurns";

/**
 * A page whose clock moves only when a file is taken in or a frame is drawn, and whose frames are
 * drawn on demand: at the display's next refresh, taking `drawMs` to draw.
 */
function page() {
  let now = 0;
  let frameStart = 0;
  const frames: ((start: number) => void)[] = [];
  const log: string[] = [];
  const turn = turnsOf({
    now: () => now,
    afterFrame: () => new Promise((resolve) => frames.push(resolve)),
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
    async frame(drawMs = 0) {
      await settle();
      frameStart = Math.max(Math.ceil(now / FRAME_MS), Math.round(frameStart / FRAME_MS) + 1) * FRAME_MS;
      now = frameStart + drawMs;
      log.push("frame");
      frames.splice(0).forEach((draw) => draw(frameStart));
      await settle();
    },
  };
}

const NAMES = ["a", "b", "c", "d", "e", "f", "g", "h"];
// A little more than a quarter of what an idle frame leaves.
const QUARTER = (FRAME_MS - MARGIN_MS) / 4 + 0.01;

describe("taking files in between the page's frames", () => {
  it.each<[string, number, number, string[]]>([
    ["an idle page fills the frame up to its margin", QUARTER, 0, ["frame", "a", "b", "c", "d", "frame", "e"]],
    ["a frame that takes long to draw leaves a shorter slice", QUARTER, 2 * QUARTER, ["frame", "a", "b", "frame"]],
    ["a file that fills the slice alone has a frame of its own", FRAME_MS, 0, ["frame", "a", "frame", "b", "frame"]],
    ["a frame drawn past its slice still takes one file", QUARTER, FRAME_MS, ["frame", "a", "frame", "b", "frame"]],
  ])("%s", async (_, ms, drawMs, expected) => {
    const p = page();
    p.take(NAMES, ms);
    for (let n = 0; n < 3; n++) await p.frame(drawMs);
    expect(p.log.slice(0, expected.length)).toEqual(expected);
  });

  it("gives the turns in the order asked, across frames", async () => {
    const p = page();
    const all = Promise.all(p.take(["a", "b", "c", "d"], FRAME_MS / 2));
    for (let n = 0; n < 4; n++) await p.frame();
    await all;
    expect(p.log.filter((entry) => entry !== "frame")).toEqual(["a", "b", "c", "d"]);
  });
});
