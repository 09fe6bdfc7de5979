// Every insertable command with its default parameters, written into a common-events document
// through the foundation's merge: it must read back as it was written, with every object and
// Symbol tagged as the engine tag table says.
import { isMap, isSeq, type Node, type YAMLSeq } from "yaml";
import { describe, expect, it as test } from "vitest";
import { SYMBOL_TAG, parseYamlList, setYamlListItemFields, stringifyYamlDocument, tagOfKind, type ClassKind, type TagEngine } from "../../foundation";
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

describe.each(["xp", "vx", "vxace"] as TagEngine[])("defaults written on %s", (engine) => {
  test("read back equal, tagged from the engine tag table", () => {
    const codes = listAddableCommands(engine).map((info) => info.code);
    const list = [...codes.map((c) => ({ i: 0, c, p: defaultCommandParameters(c, engine) })), { i: 0, c: 0, p: [] }];
    const { doc } = parseYamlList(FIXTURE);
    setYamlListItemFields(doc, 1, { list }, { engine, kind: "commonEvent" });
    const reread = parseYamlList(stringifyYamlDocument(doc));
    expect(reread.items[0].list).toEqual(list);
    expect(reread.items[0].name).toBe("Heal");

    const commands = child((reread.doc.contents as YAMLSeq).items[1], "list");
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
    expect(wrong).toEqual([]);
    if (engine === "vxace") expect(stringifyYamlDocument(reread.doc)).toContain(`${SYMBOL_TAG} none`);
    if (engine === "xp") {
      const at = (code: number) => child(commands, codes.indexOf(code));
      expect(tagOf(child(child(at(241), "p"), 0))).toBe("!ruby/object:RPG::AudioFile");
      expect(tagOf(child(child(at(209), "p"), 1))).toBe("!ruby/object:RPG::MoveRoute");
    }
  });
});
