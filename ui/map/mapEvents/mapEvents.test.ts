import { readFileSync } from "node:fs";
import { join } from "node:path";
import type { Document } from "yaml";
import { afterEach, describe, expect, it as test } from "vitest";
import { parseYamlDocument, stringifyYamlMappingDocument } from "../../foundation/yaml";
import type { EngineType } from "../../foundation/model";
import { tagsByPath } from "../../foundation/testing/yamlTags";
import { saveMapEvents } from "../workspace/session/mapText";
import type { EventTemplates } from "../templates/templatesFile";
import { copyEventsToClipboard, getEventClipboard, pasteEventsIntoMap, resetEventClipboard } from "./clipboard";
import { deleteEventsFromDocument } from "./eventDocument";
import { moveMapEvents } from "./eventMoves";
import type { GhostMap, MapEvents } from "./eventTypes";
import { readMapEvents } from "./mapEvents";
import { engineClassesOfMap } from "./testdata/engineClasses";

// Map004 of the test projects as the conversion unpacks it: a 2 x 2 gate (master 4, ghosts 5-7)
// whose list holds a route with a Play SE step, a route step playing SE, Play BGM and (VX Ace)
// the weather Symbol; template instance 9; event 12 with a name that is not UTF-8.
const ENGINES: EngineType[] = ["xp", "vx", "vxace"];
const SIZE = { width: 12, height: 10 };
const BINARY_NAME = "events.12.name";

interface MapState {
  engine: EngineType;
  doc: Document;
  events: MapEvents;
  ghostMap: GhostMap;
  templates?: EventTemplates;
}

function fixture(engine: EngineType): string {
  return readFileSync(join(__dirname, "testdata", `${engine}.yaml`), "utf8");
}

function load(text: string, engine: EngineType): MapState {
  const { doc, plain } = parseYamlDocument(text);
  const { events, ghostMap } = readMapEvents(plain as Record<string, unknown>);
  return { engine, doc, events, ghostMap };
}

function save(state: MapState): string {
  const saved = saveMapEvents(state.doc, state.events, state.ghostMap, {
    engine: state.engine,
    map: SIZE,
    templates: state.templates,
  });
  state.ghostMap = saved.ghostMap;
  return stringifyYamlMappingDocument(state.doc);
}

function eventTags(text: string): Record<string, string> {
  return Object.fromEntries(Object.entries(tagsByPath(text)).filter(([path]) => path.startsWith("events.")));
}

const listOf = (state: MapState, id: string) => (state.events[id].pages as Array<{ list: unknown[] }>)[0].list;
const routeCode = (engine: EngineType) => (engine === "xp" ? 209 : 205);

interface Operation {
  name: string;
  apply: (state: MapState) => void;
  /** Checks on the file read back (its plain events and ghost map). */
  check?: (written: MapState) => void;
  binary?: string[];
}

const OPERATIONS: Operation[] = [
  {
    name: "move",
    apply: (s) =>
      void moveMapEvents({ ...SIZE, events: s.events }, s.doc, [{ id: "9", x: 10, y: 8 }], null, "stack", s),
    check: (w) => expect([w.events["9"].x, w.events["9"].y]).toEqual([10, 8]),
  },
  {
    name: "swap",
    apply: (s) => void moveMapEvents({ ...SIZE, events: s.events }, s.doc, [{ id: "9", x: 1, y: 1 }], "12", "swap", s),
    check: (w) => expect([w.events["9"].x, w.events["9"].y, w.events["12"].x, w.events["12"].y]).toEqual([1, 1, 8, 2]),
  },
  {
    name: "stack",
    apply: (s) => void moveMapEvents({ ...SIZE, events: s.events }, s.doc, [{ id: "9", x: 1, y: 1 }], "12", "stack", s),
    check: (w) => expect([w.events["9"].x, w.events["9"].y, w.events["12"].x, w.events["12"].y]).toEqual([1, 1, 1, 1]),
  },
  {
    name: "move a wide event against the corner",
    apply: (s) =>
      void moveMapEvents({ ...SIZE, events: s.events }, s.doc, [{ id: "4", x: 11, y: 9 }], null, "stack", s),
    check: (w) => {
      expect([w.events["4"].x, w.events["4"].y]).toEqual([10, 8]);
      expect(w.ghostMap).toEqual({ 4: [5, 6, 7] });
    },
  },
  {
    name: "paste",
    apply: (s) => {
      copyEventsToClipboard([s.events["4"], s.events["9"], s.events["12"]], "Map004.yaml", 4, s.engine);
      const pasted = pasteEventsIntoMap(
        { ...SIZE, events: s.events },
        s.doc,
        getEventClipboard(),
        { x: 0, y: 0 },
        true,
        s,
      );
      expect(pasted.ok && pasted.events.map((e) => e.id)).toEqual([13, 14, 15]);
    },
    check: (w) => {
      expect(Object.keys(w.events)).toEqual(["4", "9", "12", "13", "14", "15"]);
      // The pasted gate's ghosts take ids above every id the map had, ghosts included.
      expect(w.ghostMap).toEqual({ 4: [5, 6, 7], 13: [16, 17, 18] });
      // Each keeps its offset from the copied group's top left corner (1, 1).
      expect([w.events["13"].x, w.events["13"].y, w.events["13"].width]).toEqual([3, 4, 2]);
    },
  },
  {
    name: "insert commands",
    apply: (s) => {
      const route = {
        repeat: false,
        skippable: false,
        wait: false,
        list: [
          { code: 44, parameters: [{ name: "Bell", volume: 70, pitch: 100 }] },
          { code: 0, parameters: [] },
        ],
      };
      listOf(s, "4").splice(
        2,
        0,
        { i: 0, c: routeCode(s.engine), p: [0, route] },
        { i: 0, c: 250, p: [{ name: "Bell", volume: 80, pitch: 100 }] },
      );
    },
    check: (w) =>
      expect(
        listOf(w, "4")
          .slice(2, 4)
          .map((c) => (c as { c: number }).c),
      ).toEqual([routeCode(w.engine), 250]),
  },
  {
    name: "delete a command",
    apply: (s) => void listOf(s, "4").splice(2, 1),
    check: (w) => expect(listOf(w, "4").some((c) => (c as { c: number }).c === routeCode(w.engine))).toBe(false),
  },
  {
    name: "swap commands",
    apply: (s) => {
      const list = listOf(s, "4");
      [list[2], list[4]] = [list[4], list[2]];
    },
    check: (w) =>
      expect(
        listOf(w, "4")
          .slice(2, 5)
          .map((c) => (c as { c: number }).c),
      ).toEqual([241, routeCode(w.engine) + 300, routeCode(w.engine)]),
  },
  {
    name: "grow a wide event",
    apply: (s) => void Object.assign(s.events["4"], { width: 3, height: 2 }),
    check: (w) => {
      expect(w.ghostMap).toEqual({ 4: [5, 6, 7, 13, 14] });
      expect(listOf(w, "4")[0]).toEqual({ i: 0, c: 108, p: ["@wide: 3,2"] });
    },
  },
  {
    name: "shrink a wide event to one tile",
    apply: (s) => void Object.assign(s.events["4"], { width: 1, height: 1 }),
    check: (w) => {
      expect(Object.keys(w.events)).toEqual(["4", "9", "12"]);
      expect(w.ghostMap).toEqual({});
      expect(JSON.stringify(listOf(w, "4"))).not.toContain("@wide");
    },
  },
  {
    name: "refresh an instance from its template",
    apply: (s) => {
      const pages = JSON.parse(JSON.stringify(s.events["9"].pages)) as Array<{ list: Array<{ p: unknown[] }> }>;
      pages[0].list.shift();
      pages[0].list[0].p = ["The gate is open."];
      s.templates = { tpl_map1_ev1: { id: "tpl_map1_ev1", name: "Gate", mapId: 1, eventId: 1, createdAt: 1, pages } };
    },
    check: (w) => {
      expect(listOf(w, "9").slice(0, 2)).toEqual([
        { i: 0, c: 108, p: ["@template: 1,1"] },
        { i: 0, c: 101, p: ["The gate is open."] },
      ]);
      expect([w.events["9"].name, w.events["9"].x, w.events["9"].y]).toEqual(["Ref1,1", 8, 2]);
    },
  },
  {
    name: "delete a wide master",
    apply: (s) => {
      s.ghostMap = deleteEventsFromDocument(s.doc, [4], s.ghostMap);
      delete s.events["4"];
    },
    check: (w) => expect(Object.keys(w.events)).toEqual(["9", "12"]),
  },
];

afterEach(() => resetEventClipboard());

describe.each(ENGINES)("map events on %s", (engine) => {
  test("load and save unchanged leaves the file as it was", () => {
    const text = fixture(engine);
    const state = load(text, engine);
    expect(state.ghostMap).toEqual({ 4: [5, 6, 7] });
    expect([state.events["4"].width, state.events["4"].height]).toEqual([2, 2]);
    expect(save(state)).toBe(text);
  });

  test.each(OPERATIONS)("$name keeps every class the engine needs", ({ apply, check, binary = [BINARY_NAME] }) => {
    const text = fixture(engine);
    const state = load(text, engine);
    apply(state);
    const written = save(state);
    const back = load(written, engine);
    expect(eventTags(written)).toEqual(engineClassesOfMap(engine, { events: rawEvents(written) }, binary));
    check?.(back);
    // Untouched events are written as they were.
    expect(nodeText(written, 12)).toBe(nodeText(text, 12));
  });
});

function rawEvents(text: string): unknown {
  return (parseYamlDocument(text).plain as { events: unknown }).events;
}

/** The lines of one event entry in the file (up to the next entry). */
function nodeText(text: string, id: number): string {
  const lines = text.split("\n");
  const start = lines.findIndex((line) => line.startsWith(`  ${id}: `));
  if (start < 0) return "";
  const end = lines.findIndex((line, i) => i > start && /^ {0,2}\S/.test(line));
  return lines
    .slice(start, end < 0 ? undefined : end)
    .join("\n")
    .replace(/^ {4}[xy]: .*$/gm, "")
    .trimEnd();
}
