import "../../foundation/page/i18n";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

// The page reads and changes each file itself, or readers that read the files themselves do, or
// workers (with the lent channel) do and hold each new text for its write: the replacement must
// not tell which.
type Readers = "page" | "files" | "workers";
const readers = vi.hoisted(() => ({
  mode: "page" as Readers,
  started: (_workers: import("../testing/fakeWorkers").FakeWorker[]) => {},
}));
vi.mock("../indexing/readerPool", async (original) => {
  const actual = await original<typeof import("../indexing/readerPool")>();
  const { fileReadingReaders } = await import("../testing/fileReadingReaders");
  const { fakeWorkers } = await import("../testing/fakeWorkers");
  const workerReaders = () => {
    const workers = fakeWorkers(3);
    readers.started(workers);
    return actual.workerReaders(workers as unknown as Worker[], true);
  };
  const chosen = { page: actual.readersFor, files: () => fileReadingReaders, workers: workerReaders };
  return { ...actual, readersFor: (count: number) => chosen[readers.mode](count) };
});

import type { EngineType } from "../../foundation/model";
import { project, resetProject } from "../../foundation/testing/fakeProject";
import { findCommandUsages, type ParamCondition } from "../finders/commandFinder";
import { cachedSearchIndex } from "../indexing/loadSearchIndex";
import { cmd, describeAsCode, end, event, events, page } from "../testing/tinyIndex";
import { fileText, plainFile, replaceFoundCommands, writeMap, writesOf } from "../testing/replaceProject";
import { replacementCommand } from "./parameterValues";

const ENGINES: EngineType[] = ["xp", "vx", "vxace"];
const MAP = "Map001.yaml";

beforeEach(() => {
  resetProject();
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => {
  vi.restoreAllMocks();
  readers.mode = "page";
  readers.started = () => {};
});

const rows = (...values: string[]): ParamCondition[] => values.map((value, index) => ({ index, value }));

function readBack() {
  return plainFile(MAP) as {
    events: Record<string, { pages: { list: unknown[] }[] }>;
  };
}

const listOfEvent = (id: number, pageIndex = 0) => readBack().events[id].pages[pageIndex].list;

interface Replacing {
  find: number;
  conditions?: ParamCondition[];
  code: number;
  rows: ParamCondition[];
}

/** Finds `find` in the project as it is, and replaces every hit. */
async function replaceFound(engine: EngineType, how: Replacing) {
  const before = fileText(MAP);
  const replacement = replacementCommand(how.code, how.rows);
  return { ...(await replaceFoundCommands(engine, how.find, replacement, how.conditions)), before };
}

function oneEventMap(engine: EngineType, list: unknown[]) {
  writeMap(engine, 1, { events: events(event(1, [page({ list })])) });
}

const READERS: [string, Readers][] = [
  ["the page reads the texts", "page"],
  ["the readers read the files", "files"],
  ["the workers change the files", "workers"],
];

describe.each(READERS)("replacing commands, %s", (_, mode) => {
  beforeEach(() => {
    readers.mode = mode;
  });
  describe.each(ENGINES)("on %s", (engine) => {
    it("turns a Show Text into a Comment, keeping the short keys, the indent and the command's class", async () => {
      oneEventMap(engine, [cmd(101, ["Actor1", 0, 0, 2], 1), cmd(0, [], 1), end()]);
      const { outcome } = await replaceFound(engine, { find: 101, code: 108, rows: rows("Hello") });
      expect(outcome).toEqual({ successCount: 1, errors: [] });
      expect(listOfEvent(1)[0]).toEqual({ i: 1, c: 108, p: ["Hello"] });
      expect(fileText(MAP)).toMatch(/- !ruby\/object:RPG::EventCommand\n\s+i: 1\n\s+c: 108/);
    });

    it("leaves the cached index holding what the files hold after the write", async () => {
      oneEventMap(engine, [cmd(101, ["Actor1", 0, 0, 2], 1), cmd(401, ["Hi"], 1), end()]);
      await replaceFound(engine, { find: 101, code: 101, rows: rows("Actor2", "0", "0", "2") });
      const cached = cachedSearchIndex("/project", engine)!;
      const faces = findCommandUsages(cached, 101, { paramConditions: [] }, describeAsCode);
      expect(faces.map((hit) => hit.mapFile)).toEqual([MAP]);
      expect(findCommandUsages(cached, 101, { paramConditions: rows("Actor2") }, describeAsCode)).toHaveLength(1);
      expect(findCommandUsages(cached, 101, { paramConditions: rows("Actor1") }, describeAsCode)).toHaveLength(0);
    });

    it("writes a command held under both key forms under both", async () => {
      oneEventMap(engine, [
        { c: 108, code: 108, i: 0, p: ["old"], parameters: ["old"] },
        { code: 122, indent: 0, parameters: [1, 1, 0, 0, 5] },
        end(),
      ]);
      await replaceFound(engine, { find: 108, code: 108, rows: rows("new") });
      await replaceFound(engine, { find: 122, code: 122, rows: rows("1", "1", "0", "0", "9") });
      const [both, long] = listOfEvent(1);
      expect(both).toEqual({ c: 108, code: 108, i: 0, p: ["new"], parameters: ["new"] });
      expect(long).toEqual({ code: 122, indent: 0, parameters: [1, 1, 0, 0, 9] });
    });

    it.each<[string, unknown[], Replacing, string]>([
      [
        "a branch into a comment",
        [cmd(111, [0, 1, 0]), cmd(0, [], 1), cmd(412), end()],
        { find: 111, code: 108, rows: rows("x") },
        "has lines of its own",
      ],
      [
        "a branch's end into a comment",
        [cmd(111, [0, 1, 0]), cmd(0, [], 1), cmd(412), end()],
        { find: 412, code: 108, rows: rows("x") },
        "belongs to the lines around it",
      ],
      [
        "a text line into a comment",
        [cmd(101, ["", 0, 0, 2]), cmd(401, ["Hi"]), end()],
        { find: 401, code: 108, rows: rows("x") },
        "belongs to the lines around it",
      ],
      [
        "a message with its lines into a comment",
        [cmd(101, ["", 0, 0, 2]), cmd(401, ["Hi"]), end()],
        { find: 101, code: 108, rows: rows("x") },
        "has lines of its own",
      ],
      [
        "a comment into a branch",
        [cmd(108, ["x"]), end()],
        { find: 108, code: 111, rows: rows("0", "1", "0") },
        "needs lines of its own",
      ],
      [
        "a comment into a text line",
        [cmd(108, ["x"]), end()],
        { find: 108, code: 401, rows: rows("x") },
        "needs lines of its own",
      ],
      [
        "a comment into a battle",
        [cmd(108, ["x"]), end()],
        { find: 108, code: 301, rows: rows("0", "1", "true", "true") },
        "needs lines of its own",
      ],
      ["a comment into the end", [cmd(108, ["x"]), end()], { find: 108, code: 0, rows: [] }, "needs lines of its own"],
      [
        "a command with deeper lines below",
        [cmd(108, ["x"]), cmd(121, [1, 1, 0], 1), end()],
        { find: 108, code: 121, rows: rows("1", "1", "0") },
        "has lines of its own",
      ],
    ])("refuses to turn %s, leaves the file as it was and says why", async (_name, list, how, why) => {
      oneEventMap(engine, list);
      const { outcome, before, results } = await replaceFound(engine, how);
      expect(results).toHaveLength(1);
      expect(outcome.successCount).toBe(0);
      expect(outcome.errors).toHaveLength(1);
      expect(outcome.errors[0]).toMatch(new RegExp(`^Map001\\.yaml: event #1 "EV001", page 1, line \\d+: .*${why}`));
      expect(fileText(MAP)).toBe(before);
      expect(writesOf()).toEqual([]);
    });

    it("keeps a code, whatever its lines, and replaces a lone command one for one", async () => {
      oneEventMap(engine, [cmd(111, [0, 1, 0]), cmd(0, [], 1), cmd(412), cmd(121, [1, 1, 0]), end()]);
      await replaceFound(engine, { find: 111, code: 111, rows: rows("0", "2", "1") });
      await replaceFound(engine, { find: 121, code: 355, rows: rows("p 1") });
      expect(listOfEvent(1).map((c) => [(c as { c: number }).c, (c as { p: unknown[] }).p])).toEqual([
        [111, [0, 2, 1]],
        [0, []],
        [412, []],
        [355, ["p 1"]],
        [0, []],
      ]);
    });

    it("keeps numbers typed at text positions as text", async () => {
      oneEventMap(engine, [cmd(118, ["start"]), cmd(108, ["note"]), cmd(999, ["abc", 1]), end()]);
      await replaceFound(engine, { find: 118, code: 118, rows: rows("007") });
      await replaceFound(engine, { find: 108, code: 101, rows: rows("1", "2") });
      await replaceFound(engine, { find: 999, code: 999, rows: rows("12", "13") });
      const [label, message, unknown] = listOfEvent(1) as { p: unknown[] }[];
      expect(label.p).toEqual(["007"]);
      // Show Text's first parameter is text on every engine (the face, or XP's line); its second a number.
      expect(message.p[0]).toBe("1");
      expect(message.p[1]).toBe(2);
      // A code without a known shape keeps text where its old value was text.
      expect(unknown.p).toEqual(["12", 13]);
    });
  });

  it.each<[EngineType, string]>([
    ["xp", "!ruby/object:RPG::AudioFile"],
    ["vx", "!ruby/object:RPG::BGM"],
    ["vxace", "!ruby/object:RPG::BGM"],
  ])(
    "gives new parameters the engine's classes, and keeps those of parameters merged in place (%s)",
    async (engine, bgm) => {
      oneEventMap(engine, [cmd(108, ["music"]), cmd(236, ["rain", 5, 20, false]), cmd(108, ["weather"]), end()]);
      await replaceFound(engine, {
        find: 108,
        conditions: [{ index: 0, value: "music" }],
        code: 241,
        rows: rows('{"name":"Theme2","volume":90,"pitch":100}'),
      });
      await replaceFound(engine, {
        find: 108,
        conditions: [{ index: 0, value: "weather" }],
        code: 236,
        rows: rows("snow", "9", "60", "true"),
      });
      const text = fileText(MAP)!;
      expect(text).toContain(`${bgm}\n`);
      expect(text.match(/!ruby\/symbol snow/g)?.length ?? 0).toBe(engine === "vxace" ? 1 : 0);
      expect(listOfEvent(1)[0]).toEqual({ i: 0, c: 241, p: [{ name: "Theme2", volume: 90, pitch: 100 }] });
    },
  );

  it.each<[EngineType, number, string]>([
    ["xp", 209, "!ruby/object:RPG::AudioFile"],
    ["vxace", 205, "!ruby/object:RPG::SE"],
  ])("tags a new route's steps and their sound for the engine (%s)", async (engine, code, se) => {
    oneEventMap(engine, [cmd(108, ["route"]), end()]);
    const route = {
      repeat: false,
      skippable: false,
      list: [
        { code: 44, parameters: [{ name: "Knock", volume: 80, pitch: 100 }] },
        { code: 0, parameters: [] },
      ],
    };
    await replaceFound(engine, { find: 108, code, rows: rows("-1", JSON.stringify(route)) });
    const text = fileText(MAP)!;
    expect(text).toContain("- !ruby/object:RPG::MoveRoute\n");
    expect(text.match(/- !ruby\/object:RPG::MoveCommand\n/g)).toHaveLength(2);
    expect(text).toContain(`- ${se}\n`);
  });

  it("keeps a Symbol a Symbol when its command keeps its code", async () => {
    writeMap("vxace", 1, { events: events(event(1, [page({ list: [cmd(236, ["rain", 5, 20, false]), end()] })])) });
    project.files.set(`YAML/${MAP}`, fileText(MAP)!.replace("- rain", "- !ruby/symbol rain"));
    await replaceFound("vxace", { find: 236, code: 236, rows: rows("storm", "5", "20", "false") });
    expect(fileText(MAP)).toContain("- !ruby/symbol storm");
  });

  it("keeps parameters written on one line on one line, and block ones in block", async () => {
    const line = (c: number, p: string) =>
      `          - !ruby/object:RPG::EventCommand\n            i: 0\n            c: ${c}\n            p: ${p}\n`;
    project.files.set(
      `YAML/${MAP}`,
      `--- !ruby/object:RPG::Map\nevents:\n  1: !ruby/object:RPG::Event\n    id: 1\n    name: EV001\n    pages:\n      - !ruby/object:RPG::Event::Page\n        list:\n` +
        line(108, "[a, b]") +
        line(355, "\n              - puts 1") +
        line(0, "[]"),
    );
    await replaceFound("vxace", { find: 108, code: 101, rows: rows("Face", "1") });
    await replaceFound("vxace", { find: 355, code: 108, rows: rows("note") });
    const text = fileText(MAP)!;
    expect(text).toContain("c: 101\n            p: [ Face, 1 ]\n");
    expect(text).toContain("c: 108\n            p:\n              - note\n");
  });

  it("writes nothing when a file holds what the replacement would write", async () => {
    oneEventMap("vxace", [cmd(108, ["same"]), end()]);
    const { outcome } = await replaceFound("vxace", { find: 108, code: 108, rows: rows("same") });
    expect(outcome).toEqual({ successCount: 0, errors: [] });
    expect(writesOf()).toEqual([]);
  });
});

describe("replacing commands on workers, one of which stops", () => {
  it("reports each file whose new text was lost with its worker, and writes nothing of it", async () => {
    readers.mode = "workers";
    // The first worker stops when it is to write the first text it holds.
    readers.started = ([first]) => (first.stopOn = (job) => "writeHeld" in job);
    for (let id = 1; id <= 9; id++)
      writeMap("vxace", id, { events: events(event(1, [page({ list: [cmd(108, ["old"]), end()] })])) });
    const before = new Map(project.files);
    const { outcome } = await replaceFoundCommands("vxace", 108, replacementCommand(108, rows("new")));
    const maps = [...before.keys()].filter((path) => /Map\d+/.test(path));
    const changed = maps.filter((path) => project.files.get(path) !== before.get(path));
    const lost = maps.filter((path) => project.files.get(path) === before.get(path));
    expect(lost.length).toBeGreaterThan(0);
    expect(outcome.successCount).toBe(changed.length);
    expect(outcome.errors.map((error) => error.replace(/ The reader stopped .*/, ""))).toEqual(
      lost.map((path) => `${path.slice(5)}:`),
    );
    for (const path of changed) expect(project.files.get(path)).toContain("- new");
  });
});
