import { afterEach, describe, expect, it as test, vi } from "vitest";
import { objectDefaults } from "../../foundation/model";
import { parseYamlDocument, stringifyYamlMappingDocument } from "../../foundation/yaml";
import { tagsByPath } from "../../foundation/testing/yamlTags";
import {
  copyEventsToClipboard,
  getEventClipboard,
  pasteEventsIntoMap,
  resetEventClipboard,
  subscribeEventClipboard,
} from "./clipboard";
import { defaultEventPage } from "./defaultPage";
import {
  deleteEventsFromDocument,
  eventsNodeOf,
  findEventNode,
  nextFreeEventId,
  putEventInDocument,
} from "./eventDocument";
import type { MapEvent } from "./eventTypes";
import { readMapEvents, writeMapEvents } from "./mapEvents";

const docOf = (text: string) => parseYamlDocument(text).doc;
const eventYaml = (id: number, name: string, extra = "") =>
  `  ${id}: !ruby/object:RPG::Event\n    id: ${id}\n    name: ${name}\n    x: 1\n    y: 1\n    pages: []\n${extra}`;
const ghostYaml = (id: number, master: number) =>
  `  ${id}: !ruby/object:RPG::Event\n    id: ${id}\n    name: g\n    x: 2\n    y: 1\n    pages:\n      - list:\n          - c: 108\n            p:\n              - "@wide_ghost: master=${master}, offset=1,0"\n`;

afterEach(() => {
  resetEventClipboard();
  vi.restoreAllMocks();
});

describe("writing one event", () => {
  test("a new XP event gets a page XP can run: sprite keys, always_on_top and a tagged route", () => {
    const doc = docOf("--- !ruby/object:RPG::Map\nwidth: 20\nevents: {}\n");
    putEventInDocument(doc, { id: 1, name: "EV001", x: 0, y: 0, pages: [defaultEventPage("xp")] }, { engine: "xp" });
    const text = stringifyYamlMappingDocument(doc);
    const page = (
      parseYamlDocument(text).plain as { events: Record<string, { pages: Array<Record<string, unknown>> }> }
    ).events[1].pages[0];
    expect(page.graphic).toEqual({
      tile_id: 0,
      character_name: "",
      direction: 2,
      pattern: 1,
      character_hue: 0,
      opacity: 255,
      blend_type: 0,
    });
    expect(page).toMatchObject({
      always_on_top: false,
      move_route: { repeat: true, list: [{ code: 0, parameters: [] }] },
    });
    expect("priority_type" in page).toBe(false);
    expect(Object.keys(page.move_route as object).sort()).toEqual(["list", "repeat", "skippable"]);
    expect(tagsByPath(text)).toMatchObject({
      "events.1": "Event",
      "events.1.pages.0": "Event::Page",
      "events.1.pages.0.graphic": "Event::Page::Graphic",
      "events.1.pages.0.move_route": "MoveRoute",
      "events.1.pages.0.move_route.list.0": "MoveCommand",
      "events.1.pages.0.list.0": "EventCommand",
    });
  });

  test.each(["xp", "vx", "vxace"] as const)(
    "%s: events added to a map written as `events: {}` go below it as blocks, conditions complete",
    (engine) => {
      const doc = docOf("--- !ruby/object:RPG::Map\nwidth: 20\nevents: {}\nheight: 15\n");
      for (const id of [1, 2]) {
        putEventInDocument(doc, { id, name: `EV00${id}`, x: id, y: 0, pages: [defaultEventPage(engine)] }, { engine });
      }
      const text = stringifyYamlMappingDocument(doc);
      expect(text.split("\n").filter((line) => line.length > 200)).toEqual([]);
      expect(text).toContain("\nevents:\n  1: !ruby/object:RPG::Event\n");
      const events = (parseYamlDocument(text).plain as { events: Record<string, { pages: { condition: object }[] }> })
        .events;
      expect(events[2].pages[0].condition).toEqual(objectDefaults(engine, "condition"));
      expect(tagsByPath(text)["events.2.pages.0.condition"]).toBe("Event::Page::Condition");
    },
  );

  test.each([
    {
      name: "no graphic",
      graphic: undefined,
      engine: "vx",
      out: { tile_id: 0, character_name: "", character_index: 0, direction: 2, pattern: 0 },
    },
    {
      name: "a null graphic on XP",
      graphic: null,
      engine: "xp",
      out: { tile_id: 0, character_name: "", direction: 2, pattern: 0, character_hue: 0, opacity: 255, blend_type: 0 },
    },
    {
      name: "a null direction",
      graphic: { character_name: "A", direction: null },
      engine: "vxace",
      out: { character_name: "A", direction: 2, tile_id: 0, character_index: 0, pattern: 0 },
    },
    {
      name: "a direction as text",
      graphic: { tile_id: 0, character_name: "A", character_index: 1, direction: "8", pattern: 1 },
      engine: "vx",
      out: { tile_id: 0, character_name: "A", character_index: 1, direction: "8", pattern: 1 },
    },
  ] as const)("a page with $name is written with a complete, tagged graphic", ({ graphic, engine, out }) => {
    const doc = docOf("events:\n");
    putEventInDocument(
      doc,
      { id: 3, x: 0, y: 0, pages: [graphic === undefined ? { list: [] } : { graphic, list: [] }] },
      { engine },
    );
    const text = stringifyYamlMappingDocument(doc);
    const written = (
      parseYamlDocument(text).plain as { events: Record<string, { pages: Array<{ graphic: unknown }> }> }
    ).events[3];
    expect(written.pages[0].graphic).toEqual(out);
    expect(tagsByPath(text)["events.3.pages.0.graphic"]).toBe("Event::Page::Graphic");
  });

  test("a text key is replaced by the integer key in its place, and the editor's footprint is not written", () => {
    const doc = docOf(
      `events:\n${eventYaml(1, "A")}  "2": !ruby/object:RPG::Event\n    id: 2\n    name: B\n    x: 1\n    y: 1\n    pages: []\n${eventYaml(3, "C")}`,
    );
    putEventInDocument(doc, { id: 2, name: "B2", x: 1, y: 1, width: 1, height: 1, pages: [] }, { engine: "vx" });
    expect(stringifyYamlMappingDocument(doc)).toBe(
      `events:\n${eventYaml(1, "A")}${eventYaml(2, "B2")}${eventYaml(3, "C")}`,
    );
  });
});

describe("odd map files", () => {
  const plainEvents = (text: string) => (parseYamlDocument(text).plain as { events: unknown }).events;
  test.each([
    { name: "events null", text: "width: 20\nevents: ~\n" },
    { name: "no events", text: "width: 20\n" },
    {
      name: "pages null, a list that is no list, parameters that are no list, long keys",
      text: "events:\n  3:\n    id: 3\n    pages: ~\n  4:\n    id: 4\n    pages:\n      - list: 5\n      - list:\n          - code: 108\n            parameters: text\n",
    },
  ])("$name: read and written without losing an event", ({ text }) => {
    const { doc, plain } = parseYamlDocument(text);
    const { events, ghostMap } = readMapEvents(plain as Record<string, unknown>);
    events["9"] = { id: 9, name: "New", x: 0, y: 0, pages: [] };
    writeMapEvents(doc, events, ghostMap, { engine: "vx" });
    const written = stringifyYamlMappingDocument(doc);
    const graphic = { tile_id: 0, character_name: "", character_index: 0, direction: 2, pattern: 0 };
    // A page without a condition would stop the game when the map refreshes.
    const condition = objectDefaults("vx", "condition");
    const before = (plainEvents(text) ?? {}) as Record<string, { pages?: unknown }>;
    const expected = Object.fromEntries(
      Object.entries(before).map(([id, event]) => [
        id,
        {
          ...event,
          pages: Array.isArray(event.pages)
            ? event.pages.map((page) => ({ ...page, condition, graphic }))
            : event.pages,
        },
      ]),
    );
    expect(plainEvents(written)).toEqual({ ...expected, 9: { id: 9, name: "New", x: 0, y: 0, pages: [] } });
    expect(tagsByPath(written)["events.9"]).toBe("Event");
  });

  test("events that are no mapping are not written over", () => {
    const text = "events:\n  - 1\n";
    const { doc } = parseYamlDocument(text);
    expect(() => writeMapEvents(doc, { "1": { id: 1, x: 0, y: 0 } }, {}, { engine: "vx" })).toThrow(
      /events are not a mapping/,
    );
    writeMapEvents(doc, {}, {}, { engine: "vx" });
    expect(stringifyYamlMappingDocument(doc)).toBe(text);
  });
});

describe("free ids and deleting", () => {
  test("a new id lies above the document's, the plain copy's and the ghost map's ids", () => {
    const doc = docOf(`events:\n${eventYaml(1, "A")}  9: ~\n`);
    expect(nextFreeEventId(doc, { "4": { id: 4 } }, { 4: [5, 6, 30] })).toBe(31);
    expect(nextFreeEventId(doc, {}, {})).toBe(10);
    expect(nextFreeEventId(null, {}, null)).toBe(1);
  });

  test("deleting a master removes only the nodes that carry its ghost marker", () => {
    // The ghost map still lists 22, which a new event has since taken.
    const doc = docOf(
      `events:\n${eventYaml(20, "Gate")}${ghostYaml(21, 20)}${eventYaml(22, "New")}${ghostYaml(23, 20)}${eventYaml(5, "Other")}`,
    );
    const left = deleteEventsFromDocument(doc, [20], { 20: [21, 22, 23], 5: [] });
    expect(left).toEqual({ 5: [] });
    expect(stringifyYamlMappingDocument(doc)).toBe(`events:\n${eventYaml(22, "New")}${eventYaml(5, "Other")}`);
  });
});

describe("clipboard and pasting", () => {
  const event = (id: number, name: string, x: number, y: number): MapEvent => ({ id, name, x, y, pages: [] });

  test("pastes at the cell, kept on the map, under free ids with default names renumbered", () => {
    copyEventsToClipboard(
      [event(2, "EV002", 18, 3), event(5, "Chest", 19, 4), event(6, "", 18, 4)],
      "Map001.yaml",
      1,
      "vx",
    );
    const map = { width: 20, height: 15, events: { "7": event(7, "x", 0, 0) } };
    const doc = docOf(`events:\n${eventYaml(7, "x")}`);
    const result = pasteEventsIntoMap(map, doc, getEventClipboard(), { x: 19, y: 14 }, false, {
      engine: "vx",
      ghostMap: {},
    });
    expect(result.ok && result.events.map((e) => [e.id, e.name, e.x, e.y])).toEqual([
      [8, "EV008", 18, 13],
      [9, "Chest", 19, 14],
      [10, "EV010", 18, 14],
    ]);
    expect(Object.keys(map.events)).toEqual(["7", "8", "9", "10"]);
    expect(
      Object.keys((parseYamlDocument(stringifyYamlMappingDocument(doc)).plain as { events: object }).events),
    ).toEqual(["7", "8", "9", "10"]);
  });

  test("within the source map, without a cell, pastes one tile right and down; a missing events mapping is made", () => {
    copyEventsToClipboard([event(1, "A", 3, 4)], "Map001.yaml", 1, "xp");
    const map: { events?: unknown } = {};
    const doc = docOf("--- !ruby/object:RPG::Map\nwidth: 20\n");
    const result = pasteEventsIntoMap(map, doc, getEventClipboard(), null, true, { engine: "xp" });
    expect(result.ok && result.events.map((e) => [e.id, e.x, e.y])).toEqual([[1, 4, 5]]);
    expect(tagsByPath(stringifyYamlMappingDocument(doc))["events.1"]).toBe("Event");
  });

  test("refuses events copied in a project of another engine", () => {
    copyEventsToClipboard([event(1, "A", 3, 4)], "Map001.yaml", 1, "xp");
    const map = { events: {} };
    const result = pasteEventsIntoMap(map, docOf("events: {}\n"), getEventClipboard(), null, false, {
      engine: "vxace",
    });
    expect(result).toEqual({ ok: false, reason: "otherEngine", sourceEngine: "xp" });
    expect(map.events).toEqual({});
  });

  test("tells every listener of a copy, also when one of them fails", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const heard: number[] = [];
    const stop = subscribeEventClipboard(() => {
      throw new Error("broken listener");
    });
    const stopHearing = subscribeEventClipboard((clipboard) => heard.push(clipboard.events.length));
    copyEventsToClipboard(
      [event(1, "A", 0, 0), { ...event(2, "B", 5, 5), width: 3, height: 2 }],
      "Map001.yaml",
      1,
      "vx",
    );
    copyEventsToClipboard([], "Map001.yaml", 1, "vx");
    stop();
    stopHearing();
    expect(heard).toEqual([2]);
    expect(error).toHaveBeenCalledWith("Error notifying event clipboard listener:", expect.any(Error));
    expect(getEventClipboard()).toMatchObject({ minX: 0, minY: 0, maxX: 7, maxY: 6 });
  });
});

describe("finding an event's node by id", () => {
  test.each([
    ["the integer key", "events:\n  5: {name: a}\n", 5, "a"],
    ["the integer key before a text key written first", "events:\n  '5': {name: text}\n  5: {name: int}\n", 5, "int"],
    ["the text key when there is no integer key", "events:\n  '5': {name: text}\n", 5, "text"],
    ["a signed text key as packing reads it", "events:\n  '+5': {name: signed}\n", 5, "signed"],
    ["nothing for an id that is not there", "events:\n  5: {name: a}\n", 6, undefined],
  ])("%s", (_name, text, id, name) => {
    const doc = docOf(text);
    const node = findEventNode(eventsNodeOf(doc)!, id);
    expect(node ? (node.toJSON() as { name: string }).name : undefined).toBe(name);
  });
});
