import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { taggedEntryOf } from "../../foundation/testing/taggedValues";
import { entrySpansOf, spansFitValue } from "../../foundation/yaml/yamlEntrySpans";
import { readYamlValues } from "../../foundation/yaml/yamlValueReader";
import { parsePlain } from "../indexing/parsePlain";
import { commonEventsText } from "../testing/replaceProject";
import { COMMON_EVENTS } from "./fileChange";
import { entriesOf, leftOutOf } from "./fileEntries";
import { COMMON_EVENT_SPANS, MAP_SPANS } from "./fileExcerpt";

const mapFixture = (engine: string) =>
  readFileSync(join(__dirname, "../../map/mapEvents/testdata", `${engine}.yaml`), "utf8");

const commonEvents = (engine: "xp" | "vx" | "vxace") =>
  commonEventsText(engine, [
    { id: 1, name: "Intro", trigger: 0, switch_id: 1, list: [{ code: 101, indent: 0, parameters: ["a"] }] },
    { id: 2, name: "", trigger: 0, switch_id: 1, list: [] },
  ]);

// Layouts either writer may give, and texts whose further lines a reader of lines could mistake.
const EDGE_MAP = `--- !ruby/object:RPG::Map
note: "a long note
  events: folded into the note

  - and a dash"
plain: a long
  text folded
events:
  1: !ruby/object:RPG::Event
    id: 1
    pages:
    - !ruby/object:RPG::Event::Page
      condition: ~
      list:
      - !ruby/object:RPG::EventCommand
        code: 401
        parameters:
        - "two
          lines"
      - !ruby/object:RPG::EventCommand
        code: 0
        parameters: []
    - ~
  2: !ruby/object:RPG::Event
    id: 2
    pages: []
data: !ruby/object:Table
  x: 1
`;

describe("entrySpansOf", () => {
  it.each([
    ["XP map", mapFixture("xp"), MAP_SPANS],
    ["VX map", mapFixture("vx"), MAP_SPANS],
    ["VX Ace map", mapFixture("vxace"), MAP_SPANS],
    ["XP common events", commonEvents("xp"), COMMON_EVENT_SPANS],
    ["VX common events", commonEvents("vx"), COMMON_EVENT_SPANS],
    ["VX Ace common events", commonEvents("vxace"), COMMON_EVENT_SPANS],
    ["lists at their keys' indent and folded scalars", EDGE_MAP, MAP_SPANS],
    ["empty collections on their keys' lines", "events: {}\nnote: []\n", MAP_SPANS],
  ])("places the entries of the %s as the values reader does", (_name, text, plan) => {
    const read = readYamlValues(text, { spans: plan })!;
    const spans = entrySpansOf(text, plan);
    expect(spans).toEqual(read.spans);
    expect(spansFitValue(spans!, read.value, plan)).toBe(true);
  });

  it.each([
    ["a comment between entries", "a: 1\n# note\nb: 2\n"],
    ["a quoted key", 'a: 1\n"b": 2\n'],
    ["a key the core schema reads as a value", "a: 1\ntrue: 2\n"],
    ["an empty value whose entries are asked for", "events:\nb: 2\n"],
    ["a tab in an indent", "events:\n\t1: 2\n"],
    ["a mapping on an item's dash line", "events:\n  1:\n    pages:\n    - a: 1\n"],
    ["a further document", "a: 1\n---\nb: 2\n"],
  ])("gives up on %s", (_name, text) => {
    expect(entrySpansOf(text, MAP_SPANS)).toBeUndefined();
  });

  it.each([
    ["an event the text does not hold", { events: { 1: { id: 1, pages: [] }, 2: { id: 2, pages: [] } } }],
    ["a page more", { events: { 1: { id: 1, pages: [{ list: [] }, null] } } }],
    ["a command more", { events: { 1: { id: 1, pages: [{ list: [{ code: 0 }, { code: 0 }] }] } } }],
    ["a root key the text does not hold", { events: { 1: { id: 1, pages: [{ list: [{ code: 0 }] }] } }, note: "" }],
  ])("finds the places do not fit values with %s", (_name, value) => {
    const text = `events:
  1: !ruby/object:RPG::Event
    id: 1
    pages:
      - !ruby/object:RPG::Event::Page
        list:
          - !ruby/object:RPG::EventCommand
            code: 0
`;
    const spans = entrySpansOf(text, MAP_SPANS)!;
    expect(spansFitValue(spans, readYamlValues(text)!.value, MAP_SPANS)).toBe(true);
    expect(spansFitValue(spans, value, MAP_SPANS)).toBe(false);
  });
});

describe("entriesOf", () => {
  const files: [string, string][] = [
    ["Map001.yaml", mapFixture("xp")],
    ["Map002.yaml", mapFixture("vx")],
    ["Map003.yaml", mapFixture("vxace")],
    [COMMON_EVENTS, commonEvents("vxace")],
  ];

  it.each(files)("locates %s on the host's values as on its text", (file, text) => {
    const onText = parsePlain(text, file === COMMON_EVENTS ? COMMON_EVENT_SPANS : MAP_SPANS);
    const onValues = entriesOf(file, text, taggedEntryOf(text, leftOutOf(file)))!;
    expect(onValues.spans).toEqual(onText.error === undefined && onText.spans);
    const whole = onText.error === undefined ? (onText.plain as Record<string, unknown>) : {};
    const { data: _tiles, ...withoutTiles } = whole;
    void _tiles;
    expect(onValues.plain).toEqual(file === COMMON_EVENTS ? whole : withoutTiles);
  });

  it("reads the text where the host's values do not fit it or are not at hand", () => {
    const text = mapFixture("vxace");
    const stale = taggedEntryOf(mapFixture("xp"), ["data"]);
    for (const entry of [stale, { unparsable: "bad" }, undefined]) {
      const entries = entriesOf("Map001.yaml", text, entry)!;
      expect(entries.plain).toEqual(readYamlValues(text)!.value);
    }
  });
});
