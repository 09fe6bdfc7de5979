// Every insertable command with its default parameters, written into a common-events document
// through the foundation's merge and into a map event's page through the map-event writer: it must
// read back as it was written, with every object and Symbol tagged as the engine tag table says.
import { isMap, isSeq, type Node, type YAMLSeq } from "yaml";
import { describe, expect, it as test } from "vitest";
import { SYMBOL_TAG, tagOfKind, type ClassKind, type TagEngine } from "../../foundation/model";
import {
  parseYamlDocument,
  parseYamlList,
  setYamlListItemFields,
  stringifyYamlDocument,
  stringifyYamlMappingDocument,
} from "../../foundation/yaml";
import { defaultEventPage, putEventInDocument, type MapEvent } from "../../map";
import { listAddableCommands } from "./commandCatalog";
import { commandParameterShape, defaultCommandParameters, type ParameterKind } from "./parameterShapes";

const FIXTURE = `---
- null
- !ruby/object:RPG::CommonEvent
  id: 1
  list:
  - !ruby/object:RPG::EventCommand
    c: 0
    i: 0
    p: []
  name: Heal
  switch_id: 1
  trigger: 0
`;

const CLASS_OF: Partial<Record<ParameterKind, ClassKind>> = {
  bgm: "bgm",
  bgs: "bgs",
  me: "me",
  se: "se",
  tone: "tone",
  color: "color",
  moveRoute: "moveRoute",
  moveCommand: "moveCommand",
  symbol: "symbol",
};

function child(node: unknown, key: string | number): Node | undefined {
  if (isSeq(node) && typeof key === "number") return node.items[key] as Node;
  if (isMap(node) && typeof key === "string") return node.get(key, true) as Node;
  return undefined;
}

function tagOf(node: Node | undefined): string | undefined {
  return node?.tag ?? undefined;
}

const MAP_FIXTURE = `--- !ruby/object:RPG::Map
width: 20
height: 15
events:
  1: !ruby/object:RPG::Event
    id: 1
    name: EV001
    pages:
    - !ruby/object:RPG::Event::Page
      list:
      - !ruby/object:RPG::EventCommand
        c: 0
        i: 0
        p: []
      trigger: 0
    x: 3
    y: 4
`;

/** Each command and parameter whose tag is not the one the engine tag table gives. */
function wrongTags(commands: unknown, codes: readonly number[], engine: TagEngine): string[] {
  const wrong: string[] = [];
  codes.forEach((code, line) => {
    const command = child(commands, line);
    if (tagOf(command) !== tagOfKind(engine, "command")) wrong.push(`${code}: command tag ${tagOf(command)}`);
    commandParameterShape(code, engine).forEach((slot, index) => {
      const node = child(child(command, "p"), index);
      const kind = CLASS_OF[slot.kind];
      const expected = kind ? tagOfKind(engine, kind) : undefined;
      if (tagOf(node) !== expected) wrong.push(`${code} p${index}: ${tagOf(node)} for ${expected}`);
      if (slot.kind === "moveRoute") {
        const steps = child(node, "list");
        const stepTags = isSeq(steps) ? steps.items.map((step) => tagOf(step as Node)) : [];
        if (stepTags.some((tag) => tag !== tagOfKind(engine, "moveCommand"))) wrong.push(`${code} steps: ${stepTags}`);
      }
    });
  });
  return wrong;
}

function defaultList(engine: TagEngine) {
  const codes = listAddableCommands(engine).map((info) => info.code);
  return {
    codes,
    list: [...codes.map((c) => ({ i: 0, c, p: defaultCommandParameters(c, engine) })), { i: 0, c: 0, p: [] }],
  };
}

describe.each(["xp", "vx", "vxace"] as TagEngine[])("defaults written on %s", (engine) => {
  test("into a common event: read back equal, tagged from the engine tag table", () => {
    const { codes, list } = defaultList(engine);
    const { doc } = parseYamlList(FIXTURE);
    setYamlListItemFields(doc, 1, { list }, { engine, kind: "commonEvent" });
    const reread = parseYamlList(stringifyYamlDocument(doc));
    expect(reread.items[0].list).toEqual(list);
    expect(reread.items[0].name).toBe("Heal");

    const commands = child((reread.doc.contents as YAMLSeq).items[1], "list");
    expect(wrongTags(commands, codes, engine)).toEqual([]);
    if (engine === "vxace") expect(stringifyYamlDocument(reread.doc)).toContain(`${SYMBOL_TAG} none`);
    if (engine === "xp") {
      const at = (code: number) => child(commands, codes.indexOf(code));
      expect(tagOf(child(child(at(241), "p"), 0))).toBe("!ruby/object:RPG::AudioFile");
      expect(tagOf(child(child(at(209), "p"), 1))).toBe("!ruby/object:RPG::MoveRoute");
    }
  });

  test.each([
    ["merged into the stored event", 1],
    ["a new event", 2],
  ])("into a map event's page, %s: read back equal, tagged from the engine tag table", (_name, id) => {
    const { codes, list } = defaultList(engine);
    const { doc, plain } = parseYamlDocument(MAP_FIXTURE);
    const stored = (plain as { events: Record<string, MapEvent> }).events["1"];
    const event: MapEvent =
      id === 1
        ? { ...stored, pages: [{ ...(stored.pages as Record<string, unknown>[])[0], list }] }
        : { id, name: "EV002", x: 5, y: 6, pages: [{ ...defaultEventPage(engine), list }] };
    putEventInDocument(doc, event, { engine });
    const reread = parseYamlDocument(stringifyYamlMappingDocument(doc));
    const read = (reread.plain as { events: Record<string, MapEvent> }).events[String(id)];
    expect((read.pages as Record<string, unknown>[])[0].list).toEqual(list);
    expect(read.name).toBe(event.name);

    const page = reread.doc.getIn(["events", id, "pages", 0], true) as Node;
    expect(tagOf(reread.doc.getIn(["events", id], true) as Node)).toBe(tagOfKind(engine, "event"));
    expect(tagOf(page)).toBe(tagOfKind(engine, "page"));
    expect(wrongTags(child(page, "list"), codes, engine)).toEqual([]);
  });
});
