import "../../foundation/page/i18n";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import type { EngineType } from "../../foundation/model";
import { project, resetProject } from "../../foundation/testing/fakeProject";
import { findCommandUsages } from "../finders/commandFinder";
import { cmd, describeAsCode, end, event, events, page } from "../testing/tinyIndex";
import {
  fileText,
  indexOf,
  plainFile,
  replaceFoundCommands,
  writeCommonEvents,
  writeMap,
  writesOf,
} from "../testing/replaceProject";
import { replacementCommand } from "./parameterValues";
import { indexedCommandsOf } from "./indexedCommands";
import { replaceCommands } from "./replaceRun";
import type { SearchResult } from "../results/searchResult";

const MAP = "Map001.yaml";

beforeEach(() => {
  resetProject();
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const comment = (text: string) => cmd(108, [text]);
const say = (text: string) => cmd(355, [text]);

function lists() {
  const plain = plainFile(MAP) as {
    events: Record<string, { pages: { list: { c: number; p: unknown[] }[] }[] }>;
  };
  return (id: number, pageIndex = 0) => plain.events[id].pages[pageIndex].list.map((c) => [c.c, ...c.p]);
}

async function replaceAll(
  engine: EngineType,
  find: number,
  code: number,
  value: string,
  conditions: { index: number; value: string }[] = [],
) {
  return replaceFoundCommands(engine, find, replacementCommand(code, [{ index: 0, value }]), conditions);
}

describe.each<EngineType>(["xp", "vxace"])("what the map editor owns (%s)", (engine) => {
  beforeEach(() => {
    project.files.set(
      "templates/events.json",
      JSON.stringify({ tpl_map1_ev1: { id: "tpl_map1_ev1", name: "Guard", mapId: 1, eventId: 1, pages: [] } }),
    );
    writeMap(engine, 1, {
      events: events(
        event(4, [page({ list: [comment("@wide: 2,1"), say("one"), end()] }), page({ list: [say("one"), end()] })], {
          name: "Gate",
        }),
        event(
          5,
          [
            page({ list: [comment("@wide_ghost: master=4, offset=1,0"), say("one"), end()] }),
            page({ list: [comment("@wide_ghost: master=4, offset=1,0"), say("one"), end()] }),
          ],
          {
            name: "Gate_ghost_1_0",
          },
        ),
        event(6, [page({ list: [comment("@template: 1,1"), say("one"), end()] })], { name: "Ref1,1" }),
        event(7, [page({ list: [comment("@wide: 2,1"), say("two"), end()] })], { name: "Tower" }),
        event(8, [page({ list: [comment("@wide_ghost: master=7, offset=1,0"), say("stale"), end()] })], {
          name: "Tower_ghost_1_0",
        }),
      ),
    });
  });

  it("replaces in a wide event's pages and its ghosts' copies, counting each line once, and refuses template copies", async () => {
    const { results, outcome } = await replaceAll(engine, 355, 355, "z", [{ index: 0, value: "one" }]);
    expect(results.map((r) => [r.eventId, r.ghostEventId, r.pageIndex])).toEqual([
      [4, undefined, 0],
      [4, undefined, 1],
      [6, undefined, 0],
    ]);
    expect(outcome.successCount).toBe(2);
    expect(outcome.errors).toEqual([
      'Map001.yaml: event #6 "Ref1,1", page 1, line 2 lies in a copy of the template "Guard", which the map editor rewrites from it; change the template instead.',
    ]);
    const list = lists();
    expect(list(4)).toEqual([[108, "@wide: 2,1"], [355, "z"], [0]]);
    expect(list(4, 1)).toEqual([[355, "z"], [0]]);
    expect(list(5)).toEqual([[108, "@wide_ghost: master=4, offset=1,0"], [355, "z"], [0]]);
    expect(list(5, 1)).toEqual([[108, "@wide_ghost: master=4, offset=1,0"], [355, "z"], [0]]);
    expect(list(6)).toEqual([[108, "@template: 1,1"], [355, "one"], [0]]);
  });

  // The finders give a ghost no hits of its own; a result naming one (from an older search) still
  // changes the master's line and every copy of it.
  const ghostHit = (hit: SearchResult, ghostEventId: number): SearchResult => ({
    ...hit,
    id: `map_1_ev_${ghostEventId}_p_${hit.pageIndex}_cmd_${hit.lineIndex! + 1}`,
    ghostEventId,
    lineIndex: hit.lineIndex! + 1,
  });

  /** The index, the filter and the hit on the wide event #4's second page, found before any change. */
  async function gateSecondPageHit() {
    const index = await indexOf(engine);
    const filter = { paramConditions: [{ index: 0, value: "one" }] };
    const masterHit = findCommandUsages(index, 355, filter, describeAsCode).find(
      (r) => r.eventId === 4 && r.pageIndex === 1,
    )!;
    return { index, filter, masterHit };
  }

  it("replaces a ghost's hit alone in its master and every copy", async () => {
    const { index, filter, masterHit } = await gateSecondPageHit();
    const outcome = await replaceCommands(
      "/project",
      [ghostHit(masterHit, 5)],
      replacementCommand(355, [{ index: 0, value: "z" }]),
      { engineType: engine, filter, indexedCommands: indexedCommandsOf(index) },
    );
    expect(outcome).toEqual({ successCount: 1, errors: [] });
    const list = lists();
    expect([list(4, 1), list(5, 1), list(4), list(5)]).toEqual([
      [[355, "z"], [0]],
      [[108, "@wide_ghost: master=4, offset=1,0"], [355, "z"], [0]],
      [[108, "@wide: 2,1"], [355, "one"], [0]],
      [[108, "@wide_ghost: master=4, offset=1,0"], [355, "one"], [0]],
    ]);
  });

  it("keeps a ghost's hit whose master's line changed after the search", async () => {
    const { index, filter, masterHit } = await gateSecondPageHit();
    const copy = page({ list: [comment("@wide_ghost: master=4, offset=1,0"), cmd(355, ["one"], 1), end()] });
    writeMap(engine, 1, {
      events: events(
        event(4, [page({ list: [say("one"), end()] }), page({ list: [cmd(355, ["one"], 1), end()] })], {
          name: "Gate",
        }),
        event(5, [copy, copy], { name: "Gate_ghost_1_0" }),
      ),
    });
    const before = fileText(MAP);
    const outcome = await replaceCommands(
      "/project",
      [ghostHit(masterHit, 5)],
      replacementCommand(355, [{ index: 0, value: "z" }]),
      { engineType: engine, filter, indexedCommands: indexedCommandsOf(index) },
    );
    expect(outcome).toEqual({
      successCount: 0,
      errors: [
        "Map001.yaml: event #5, page 2, line 2 lies in a copy the map editor makes of the wide event #4, which does not hold there what the copy shows; left as it is.",
      ],
    });
    expect(fileText(MAP)).toBe(before);
  });

  it("leaves the editor's marker comments alone and says so", async () => {
    const { outcome } = await replaceAll(engine, 108, 108, "note");
    expect(outcome.successCount).toBe(0);
    expect(outcome.errors).toHaveLength(3);
    expect(
      outcome.errors.every((text) => text.endsWith("is one of the map editor's marker comments; left as it is.")),
    ).toBe(true);
    expect(writesOf()).toEqual([]);
  });

  it("reports a ghost's line that its master does not hold, and a ghost whose copy differs", async () => {
    const stale = await replaceAll(engine, 355, 355, "z", [{ index: 0, value: "stale" }]);
    expect(stale.results).toEqual([]);
    const index = await indexOf(engine);
    const master = findCommandUsages(index, 355, {}, describeAsCode).find((r) => r.eventId === 7)!;
    const outcome = await replaceCommands(
      "/project",
      [ghostHit({ ...master, lineIndex: 0 }, 8)],
      replacementCommand(355, [{ index: 0, value: "z" }]),
      {
        engineType: engine,
        indexedCommands: indexedCommandsOf(index),
        filter: { paramConditions: [{ index: 0, value: "stale" }] },
      },
    );
    expect(outcome).toEqual({
      successCount: 0,
      errors: [
        "Map001.yaml: event #8, page 1, line 2 lies in a copy the map editor makes of the wide event #7, which does not hold there what the copy shows; left as it is.",
      ],
    });
    const differing = await replaceAll(engine, 355, 355, "z", [{ index: 0, value: "two" }]);
    expect(differing.outcome.successCount).toBe(1);
    expect(differing.outcome.errors).toEqual([
      'Map001.yaml: event #7 "Tower", page 1, line 2: the copies #8 of this wide event differ from it and were left as they are; saving the map in the map editor makes them again.',
    ]);
    expect(lists()(8)).toEqual([[108, "@wide_ghost: master=7, offset=1,0"], [355, "stale"], [0]]);
  });
});

describe("a file that changed after the search", () => {
  beforeEach(() => {
    writeMap("vx", 1, {
      events: events(event(1, [page({ list: [cmd(101, ["", 0, 0, 2]), cmd(401, ["Castle"]), end()] })])),
    });
  });

  async function search() {
    const index = await indexOf("vx");
    return { index, results: findCommandUsages(index, 401, {}, describeAsCode) };
  }

  it("keeps a line that another command of the same code now stands at", async () => {
    const { index, results } = await search();
    // A message inserted above the found line.
    project.files.set(
      `YAML/${MAP}`,
      fileText(MAP)!.replace(
        "list:\n",
        "list:\n          - {i: 0, c: 101, p: ['', 0, 0, 2]}\n          - {i: 0, c: 401, p: [Inserted]}\n",
      ),
    );
    const before = fileText(MAP);
    const outcome = await replaceCommands("/project", results, replacementCommand(401, [{ index: 0, value: "Gate" }]), {
      engineType: "vx",
      indexedCommands: indexedCommandsOf(index),
    });
    expect(outcome).toEqual({
      successCount: 0,
      errors: [
        'Map001.yaml: event #1 "EV001", page 1, line 2 no longer holds what the search found there; left as it is.',
      ],
    });
    expect(fileText(MAP)).toBe(before);
  });

  it.each<[string, () => void, RegExp]>([
    ["deleted", () => project.files.delete(`YAML/${MAP}`), /^Map001\.yaml: File does not exist/],
    ["broken", () => project.files.set(`YAML/${MAP}`, "events: [\n  1: {"), /^Map001\.yaml: ./],
    [
      "reshaped",
      () => project.files.set(`YAML/${MAP}`, "events:\n  1: {pages: {list: []}}\n"),
      /no longer holds what the search found/,
    ],
    ["emptied", () => project.files.set(`YAML/${MAP}`, ""), /no longer holds what the search found/],
  ])("reports a file %s since, and writes nothing", async (_name, change, error) => {
    const { index, results } = await search();
    change();
    const before = fileText(MAP);
    const outcome = await replaceCommands("/project", results, replacementCommand(401, [{ index: 0, value: "Gate" }]), {
      engineType: "vx",
      indexedCommands: indexedCommandsOf(index),
    });
    expect(outcome.successCount).toBe(0);
    expect(outcome.errors).toHaveLength(1);
    expect(outcome.errors[0]).toMatch(error);
    expect(fileText(MAP)).toBe(before);
    expect(writesOf()).toEqual([]);
  });
});

describe("common events", () => {
  it("are found by their id only: another one standing at that position is left alone", async () => {
    writeCommonEvents("vxace", [
      { id: 1, name: "One", trigger: 0, switch_id: 1, list: [say("one"), end()] },
      { id: 2, name: "Two", trigger: 0, switch_id: 1, list: [say("one"), end()] },
    ]);
    const index = await indexOf("vxace");
    const results = findCommandUsages(index, 355, {}, describeAsCode).filter((r) => r.commonEventId === 2);
    // Common event 2 is deleted: its place in the list now holds common event 3.
    writeCommonEvents("vxace", [
      { id: 1, name: "One", trigger: 0, switch_id: 1, list: [say("one"), end()] },
      { id: 3, name: "Three", trigger: 0, switch_id: 1, list: [say("one"), end()] },
    ]);
    const before = fileText("CommonEvents.yaml");
    const outcome = await replaceCommands("/project", results, replacementCommand(355, [{ index: 0, value: "z" }]), {
      engineType: "vxace",
      indexedCommands: indexedCommandsOf(index),
    });
    expect(outcome).toEqual({
      successCount: 0,
      errors: [
        "CommonEvents.yaml: common event #2, line 1 no longer holds what the search found there; left as it is.",
      ],
    });
    expect(fileText("CommonEvents.yaml")).toBe(before);
  });
});
