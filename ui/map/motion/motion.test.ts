import { describe, expect, it } from "vitest";
import { i18n } from "../../foundation/page/i18n";
import type { EngineType, CommandContext } from "../../foundation/model";
import { defaultMoveCommand, defaultMoveRoute, summarizeMoveCommand } from "./moveCommands";
import { buildRoutePreviews, drawRoutePreview, type RoutePreview } from "./routePreview";
import { getSpriteFrame, stepAnimationPattern } from "./sprites";

describe("move commands", () => {
  it.each([
    [14, [0, 0]],
    [15, [60]],
    [27, [1]],
    [28, [1]],
    [29, [4]],
    [30, [3]],
    [41, ["", 0]],
    [42, [255]],
    [43, [0]],
    [44, [{ name: "", volume: 80, pitch: 100 }]],
    [45, [""]],
    [1, []],
    [0, []],
  ])("code %i starts with %j", (code, parameters) => {
    expect(defaultMoveCommand(code)).toEqual({ code, parameters });
  });

  it("gives every call its own route and sound", () => {
    expect(defaultMoveRoute()).toEqual({
      repeat: true,
      skippable: false,
      wait: false,
      list: [{ code: 0, parameters: [] }],
    });
    defaultMoveRoute().list.push({ code: 1, parameters: [] });
    expect(defaultMoveRoute().list).toHaveLength(1);
    (defaultMoveCommand(44).parameters[0] as { name: string }).name = "changed";
    expect(defaultMoveCommand(44).parameters[0]).toEqual({ name: "", volume: 80, pitch: 100 });
  });

  const context: CommandContext = { switches: [null, "", "", "", "", "Door"] };
  it.each<[{ code: number; parameters?: unknown[] } | null, string, EngineType?]>([
    [{ code: 0, parameters: [] }, "< End of Route >"],
    [{ code: 1, parameters: [] }, "Move Down"],
    [{ code: 14, parameters: [2, -1] }, "Jump (X: +2, Y: -1)"],
    [{ code: 14 }, "Jump (X: 0, Y: 0)"],
    [{ code: 15, parameters: [90] }, "Wait: 90f (1.5s)"],
    [{ code: 15, parameters: ["x"] }, "Wait: 60f (1.0s)"],
    // XP's route waits count twentieths of a second, as its Wait command does.
    [{ code: 15, parameters: [30] }, "Wait: 30f (1.5s)", "xp"],
    [{ code: 15, parameters: [30] }, "Wait: 30f (0.5s)", "vx"],
    [{ code: 15, parameters: [30] }, "Wait: 30f (0.5s)", "vxace"],
    [{ code: 27, parameters: [5] }, "Switch [5 (Door)] = ON"],
    [{ code: 28, parameters: [3] }, "Switch [3] = OFF"],
    [{ code: 27 }, "Switch [1] = ON"],
    [{ code: 29, parameters: [6] }, "Change Speed: 6"],
    [{ code: 30, parameters: [] }, "Change Frequency: 3"],
    [{ code: 41, parameters: ["Actor1", 3] }, "Change Graphic: Actor1 [3]"],
    [{ code: 41, parameters: [""] }, "Change Graphic: (None) [0]"],
    [{ code: 42 }, "Change Opacity: 255"],
    [{ code: 43, parameters: [1] }, "Change Blend: Add"],
    [{ code: 43, parameters: [2] }, "Change Blend: Sub"],
    [{ code: 43, parameters: [7] }, "Change Blend: Normal"],
    [{ code: 44, parameters: [{ name: "Door1", volume: 80, pitch: 100 }] }, "Play SE: Door1"],
    [{ code: 44, parameters: ["Door1"] }, "Play SE: None"],
    [{ code: 45, parameters: ["$game_map.need_refresh = true"] }, "Script: $game_map.need_refresh = ..."],
    [{ code: 45, parameters: ["x".repeat(25)] }, `Script: ${"x".repeat(25)}`],
    [{ code: 46, parameters: [] }, "Command #46"],
    [null, "< End of Route >"],
  ])("summarises %j as %j", (command, text, engineType) => {
    expect(summarizeMoveCommand(command, { ...context, engineType })).toBe(text);
  });

  it("takes its texts from the given catalogue", async () => {
    await i18n.changeLanguage("it");
    try {
      const t = (key: string, options?: Record<string, unknown>) => i18n.t(key, options);
      expect(summarizeMoveCommand({ code: 15, parameters: [30] }, null, t)).toBe("Attendi: 30f (0.5s)");
      expect(summarizeMoveCommand({ code: 1, parameters: [] }, null, t)).toBe("Muovi giù");
      expect(summarizeMoveCommand({ code: 99, parameters: [] }, null, t)).toBe("Comando n. 99");
    } finally {
      await i18n.changeLanguage("en");
    }
  });
});

describe("route previews", () => {
  const page = (list: unknown, extra: Record<string, unknown> = {}) => ({
    move_type: 3,
    graphic: { direction: 2 },
    move_route: { repeat: true, skippable: false, list },
    ...extra,
  });
  const steps = (...codes: (number | [number, ...unknown[]])[]) =>
    codes.map((c) => (Array.isArray(c) ? { code: c[0], parameters: c.slice(1) } : { code: c, parameters: [] }));
  const at = (preview: RoutePreview | undefined) => preview?.waypoints.map((w) => [w.x, w.y, w.stepNumber, w.isJump]);

  it.each([
    [
      "moves and a jump",
      page(steps(3, 3, [14, 0, -2], 0)),
      [
        [3, 3, 0, false],
        [4, 3, 1, false],
        [5, 3, 2, false],
        [5, 1, 3, true],
      ],
    ],
    [
      "diagonals",
      page(steps(5, 6, 7, 8)),
      [
        [3, 3, 0, false],
        [2, 4, 1, false],
        [3, 5, 2, false],
        [2, 4, 3, false],
        [3, 3, 4, false],
      ],
    ],
    [
      "forward and back along the facing",
      page(steps(18, 12, 20, 12, 13)),
      [
        [3, 3, 0, false],
        [4, 3, 1, false],
        [4, 4, 2, false],
        [4, 3, 3, false],
      ],
    ],
    [
      "turns left and about",
      page(steps(21, 12, 22, 12, 12)),
      [
        [3, 3, 0, false],
        [4, 3, 1, false],
        [3, 3, 2, false],
        [2, 3, 3, false],
      ],
    ],
    [
      "the facing of the graphic",
      page(steps(12), { graphic: { direction: 8 } }),
      [
        [3, 3, 0, false],
        [3, 2, 1, false],
      ],
    ],
    [
      "a direction as text",
      page(steps(12), { graphic: { direction: "8" } }),
      [
        [3, 3, 0, false],
        [3, 4, 1, false],
      ],
    ],
    [
      "jump offsets as text or missing",
      page(steps([14, "2"], [14])),
      [
        [3, 3, 0, false],
        [5, 3, 1, true],
        [5, 3, 2, true],
      ],
    ],
    [
      "moves after the end command",
      page(steps(0, 4)),
      [
        [3, 3, 0, false],
        [3, 2, 1, false],
      ],
    ],
  ])("walks %s", (_, routePage, waypoints) => {
    const [preview] = buildRoutePreviews({ id: 7, x: 3, y: 3, pages: [routePage] });
    expect(at(preview)).toEqual(waypoints);
    expect(preview).toMatchObject({ eventId: 7, pageIndex: 0, repeat: true, skippable: false });
  });

  it.each([
    ["turns only", { pages: [page(steps(16, 20, 22))] }],
    ["a route that is not custom", { pages: [{ ...page(steps(1)), move_type: 1 }] }],
    ["a list that is no list", { pages: [page({ 0: { code: 1 } })] }],
    ["no route", { pages: [{ move_type: 3 }] }],
    ["no pages", { pages: null }],
    ["no event", null],
    ["commands of another shape", { pages: [page([null, 5, "1", { code: "1" }])] }],
  ])("gives no preview for %s", (_, event) => {
    expect(buildRoutePreviews(event)).toEqual([]);
  });

  it("starts at the dragged cell and keeps each page's flags", () => {
    const event = {
      id: 2,
      x: 0,
      y: 0,
      pages: [
        page(steps(1)),
        { move_type: 0 },
        { ...page(steps(2)), move_route: { repeat: false, skippable: true, list: steps(2) } },
      ],
    };
    const previews = buildRoutePreviews(event, { x: 10, y: 4 });
    expect(previews.map((p) => [p.pageIndex, p.repeat, p.skippable, p.waypoints[0].x, p.waypoints[1].x])).toEqual([
      [0, true, false, 10, 10],
      [2, false, true, 10, 9],
    ]);
  });

  it("draws a jump as a curve and closes a repeating route at half opacity", () => {
    const calls: string[] = [];
    const ctx = new Proxy({} as Record<string | symbol, unknown>, {
      get: (target, name) =>
        name in target ? target[name] : (...args: unknown[]) => void calls.push(`${String(name)}(${args.join(",")})`),
      set: (target, name, value) => {
        target[name] = value;
        if (name === "globalAlpha" || name === "strokeStyle") calls.push(`${String(name)}=${value}`);
        return true;
      },
    });
    const preview: RoutePreview = {
      eventId: 1,
      pageIndex: 1,
      repeat: true,
      skippable: false,
      waypoints: [
        { x: 0, y: 0, stepNumber: 0, isJump: false },
        { x: 2, y: 0, stepNumber: 1, isJump: true },
      ],
    };
    drawRoutePreview(ctx as unknown as CanvasRenderingContext2D, preview, 32, 1, false);
    expect(calls).toContain("strokeStyle=#a855f7");
    expect(calls).toContain("quadraticCurveTo(48,0,80,16)");
    expect(calls.slice(calls.indexOf("globalAlpha=0.5"))).toContain("lineTo(16,16)");
    expect(calls.some((c) => c.startsWith("fillText"))).toBe(false);
    calls.length = 0;
    drawRoutePreview(ctx as unknown as CanvasRenderingContext2D, { ...preview, repeat: false }, 32, 1, true);
    expect(calls).toContain("strokeStyle=#38bdf8");
    expect(calls).not.toContain("globalAlpha=0.5");
    expect(calls.filter((c) => c.startsWith("fillText"))).toEqual([expect.stringMatching(/^fillText\(1,80,/)]);
  });
});

describe("event sprites", () => {
  it.each([
    // sheet w, h, name, graphic, page, engine, clock → sx, sy, w, h
    [96, 128, "$Hero", { direction: 4, pattern: 2 }, {}, "vxace", 0, [64, 32, 32, 32]],
    [384, 256, "Actor1", { character_index: 5, direction: 8, pattern: 0 }, {}, "vxace", 0, [96, 224, 32, 32]],
    [384, 256, "Actor1", { character_index: 12, direction: "8", pattern: 9 }, {}, "vx", 0, [9 * 32 + 64, 128, 32, 32]],
    [384, 256, "Actor1", {}, {}, "vxace", 0, [32, 0, 32, 32]],
    [128, 192, "001-Fighter01", { direction: 6, pattern: 3, character_index: 3 }, {}, "xp", 0, [96, 96, 32, 48]],
    [128, 192, "001-Fighter01", {}, {}, "xp", 0, [0, 0, 32, 48]],
    [
      96,
      128,
      "$Hero",
      { direction: 2, pattern: 1 },
      { step_anime: true, move_speed: 4, move_frequency: 5 },
      "vxace",
      250,
      [64, 0, 32, 32],
    ],
  ] as const)("cuts a %ix%i sheet %s", (w, h, name, graphic, page, engine, clock, [sx, sy, fw, fh]) => {
    expect(getSpriteFrame(w, h, name, graphic, { ...page, graphic }, engine, clock)).toEqual({
      sx,
      sy,
      frameW: fw,
      frameH: fh,
    });
  });

  const patterns = (page: Record<string, unknown>, engine: string, times: number[]) =>
    times.map((t) => stepAnimationPattern(page, t, engine));

  it.each([
    [
      "speed 4, frequency 5: 250 ms a frame without a pause",
      { step_anime: true, move_speed: 4, move_frequency: 5 },
      "vxace",
      [0, 249, 250, 500, 750, 1000],
      [1, 1, 2, 1, 0, 1],
    ],
    [
      "frequency 1 pauses 1000 ms after four frames",
      { step_anime: true, move_speed: 4, move_frequency: 1 },
      "vxace",
      [750, 1000, 1999, 2000],
      [0, 1, 1, 1],
    ],
    [
      "base pattern 2 starts at 2",
      { step_anime: true, move_speed: 4, move_frequency: 5, graphic: { pattern: 2 } },
      "vxace",
      [0, 250, 500],
      [2, 1, 0],
    ],
    [
      "base pattern 0 starts at 0",
      { step_anime: true, move_speed: 4, move_frequency: 5, graphic: { pattern: 0 } },
      "vxace",
      [0, 250],
      [0, 1],
    ],
    [
      "XP cycles 0 to 3 from its base and pauses on 0",
      { step_anime: true, move_speed: 6, move_frequency: 4, graphic: { pattern: 1 } },
      "xp",
      [0, 150, 300, 450, 600],
      [1, 2, 3, 0, 0],
    ],
    ["defaults: speed 3, frequency 3", { step_anime: true }, "vxace", [0, 300, 1200, 1800], [1, 2, 1, 1]],
    [
      "out-of-range speed and frequency are kept in range",
      { step_anime: true, move_speed: 99, move_frequency: 0 },
      "vxace",
      [0, 150, 600, 1199, 1200],
      [1, 2, 1, 1, 1],
    ],
    ["negative clocks count as 0", { step_anime: true, graphic: { pattern: 2 } }, "vxace", [-500], [2]],
    ["no step animation shows the graphic's pattern", { graphic: { pattern: 2 } }, "vxace", [0, 300], [2, 2]],
    ["no step animation on XP defaults to 0", {}, "xp", [700], [0]],
  ])("%s", (_, page, engine, times, expected) => {
    expect(patterns(page, engine, times)).toEqual(expected);
  });

  it.each(["xp", "vxace"])("%s steps at frequency 6 and above as at 5", (engine) => {
    const times = Array.from({ length: 40 }, (_, i) => i * 137);
    const at = (move_frequency: number) => patterns({ step_anime: true, move_speed: 3, move_frequency }, engine, times);
    expect(at(6)).toEqual(at(5));
    expect(at(99)).toEqual(at(5));
  });

  it("reads a missing graphic and page as the defaults", () => {
    expect(getSpriteFrame(384, 256, "", null, null, "vxace", Number.NaN)).toEqual({
      sx: 32,
      sy: 0,
      frameW: 32,
      frameH: 32,
    });
  });
});
