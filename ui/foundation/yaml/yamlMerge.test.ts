import { describe, expect, it } from "vitest";
import { parse as parseYaml, parseDocument } from "yaml";
import type { YAMLMap } from "yaml";
import type { TagEngine } from "../model/engineTags";
import { tagsByPath, tagsUnder } from "../testing/yamlTags";
import { mergeFields, mergeValue, newNode } from "./yamlMerge";
import { parseYamlList, setYamlListItemFields, stringifyYamlDocument } from "./yamlList";

type Command = { c: number; i: number; p: unknown[] };

// A sound object as a list item at `indent` spaces.
const sound = (indent: number, name: string, tag: string) => {
  const pad = " ".repeat(indent + 2);
  return `${" ".repeat(indent)}- !ruby/object:${tag}\n${pad}name: ${name}\n${pad}pitch: 100\n${pad}volume: 80\n`;
};

// A common event as the conversion writes it: a sound, a route whose first step plays a sound,
// a route continuation line, an engine-specific command, a text stored as bytes, the end.
function commonEvents(engine: TagEngine): string {
  const audio = engine === "xp" ? "RPG::AudioFile" : "RPG::SE";
  const route = engine === "xp" ? 209 : 205;
  const fourth =
    engine === "vxace"
      ? "      c: 236\n      i: 0\n      p:\n        - !ruby/symbol rain\n        - 5\n"
      : engine === "vx"
        ? "      c: 236\n      i: 0\n      p:\n        - 1\n        - 5\n"
        : '      c: 401\n      i: 0\n      p:\n        - "007"\n';
  return (
    "---\n- null\n- !ruby/object:RPG::CommonEvent\n  id: 1\n  name: Weather # the storm\n  list:\n" +
    "    # opens with a sound\n" +
    "    - !ruby/object:RPG::EventCommand\n      c: 250\n      i: 0\n      p:\n" +
    sound(8, "Cursor", audio) +
    `    - !ruby/object:RPG::EventCommand\n      c: ${route}\n      i: 0\n      p:\n        - -1\n` +
    "        - !ruby/object:RPG::MoveRoute\n          repeat: false\n          list:\n" +
    "            - !ruby/object:RPG::MoveCommand\n              code: 44\n              parameters:\n" +
    sound(16, "Jump", audio) +
    "            - !ruby/object:RPG::MoveCommand\n              code: 0\n              parameters: []\n" +
    `    - !ruby/object:RPG::EventCommand\n      c: ${route + 300}\n      i: 0\n      p:\n` +
    "        - !ruby/object:RPG::MoveCommand\n          code: 44\n          parameters:\n" +
    sound(12, "Step", audio) +
    "    - !ruby/object:RPG::EventCommand\n" +
    fourth +
    "    - !ruby/object:RPG::EventCommand\n      c: 401\n      i: 0\n      p:\n        - !binary gqCCog==\n" +
    "    - !ruby/object:RPG::EventCommand\n      c: 0\n      i: 0\n      p: []\n"
  );
}

const newSound: Command = { c: 250, i: 0, p: [{ name: "New", volume: 90, pitch: 100 }] };
const newRoute = (engine: TagEngine): Command => ({
  c: engine === "xp" ? 209 : 205,
  i: 0,
  p: [
    0,
    {
      repeat: true,
      list: [
        { code: 44, parameters: [{ name: "Hop", volume: 80, pitch: 100 }] },
        { code: 0, parameters: [] },
      ],
    },
  ],
});

function summaries(engine: TagEngine): string[] {
  const sound = engine === "xp" ? "AudioFile" : "SE";
  const route = engine === "xp" ? 209 : 205;
  return [
    `250 EventCommand ${sound}`,
    `${route} EventCommand MoveRoute MoveCommand ${sound} MoveCommand`,
    `${route + 300} EventCommand MoveCommand ${sound}`,
    engine === "vxace" ? "236 EventCommand sym" : engine === "vx" ? "236 EventCommand" : "401 EventCommand",
    "401 EventCommand !binary",
    "0 EventCommand",
  ];
}

function summarise(text: string): string[] {
  const tags = tagsByPath(text);
  const list = parseYaml(text, { logLevel: "silent" })[1].list as Command[];
  return list.map((command, i) => `${command.c} ${tagsUnder(tags, `1.list.${i}`)}`);
}

interface Edit {
  name: string;
  list: (base: Command[], engine: TagEngine) => Command[];
  tags: (base: string[], engine: TagEngine) => string[];
}

const EDITS: Edit[] = [
  { name: "nothing", list: (l) => l, tags: (t) => t },
  { name: "insert a sound first", list: (l) => [newSound, ...l], tags: (t, e) => [summaries(e)[0], ...t] },
  {
    name: "insert a route",
    list: (l, e) => [l[0], l[1], newRoute(e), ...l.slice(2)],
    tags: (t) => [t[0], t[1], t[1], ...t.slice(2)],
  },
  { name: "delete the first", list: (l) => l.slice(1), tags: (t) => t.slice(1) },
  {
    name: "swap the first and fourth",
    list: (l) => [l[3], l[1], l[2], l[0], l[4], l[5]],
    tags: (t) => [t[3], t[1], t[2], t[0], t[4], t[5]],
  },
  {
    name: "duplicate the route",
    list: (l) => [l[0], l[1], structuredClone(l[1]), ...l.slice(2)],
    tags: (t) => [t[0], t[1], t[1], ...t.slice(2)],
  },
  {
    name: "change the fourth command's code",
    list: (l) => [...l.slice(0, 3), newSound, ...l.slice(4)],
    tags: (t, e) => [...t.slice(0, 3), summaries(e)[0], ...t.slice(4)],
  },
  {
    name: "rename a route step's sound",
    list: (l) => {
      const copy = structuredClone(l);
      (copy[1].p[1] as { list: { parameters: { name: string }[] }[] }).list[0].parameters[0].name = "Land";
      return copy;
    },
    tags: (t) => t,
  },
  {
    name: "retype the text stored as bytes",
    list: (l) => l.map((c, i) => (i === 4 ? { ...c, p: ["Typed"] } : c)),
    tags: (t) => t.map((s, i) => (i === 4 ? "401 EventCommand" : s)),
  },
];

describe("merging an edited command list", () => {
  const cases = (["xp", "vx", "vxace"] as TagEngine[]).flatMap((engine) =>
    EDITS.map((edit) => [engine, edit.name, edit] as const),
  );

  it.each(cases)("%s: %s keeps every class tag where its object went", (engine, _name, edit) => {
    const text = commonEvents(engine);
    const doc = parseYamlList(text);
    expect(summarise(text)).toEqual(summaries(engine));
    const base = structuredClone(doc.items[0].list) as Command[];
    const list = edit.list(base, engine);
    setYamlListItemFields(doc.doc, 1, { list }, { engine, kind: "commonEvent" });
    const out = stringifyYamlDocument(doc.doc);

    expect(summarise(out)).toEqual(edit.tags(summaries(engine), engine));
    expect(parseYaml(out, { logLevel: "silent" })[1].list).toEqual(list);
    expect(out).toContain("name: Weather # the storm");
    if (list[0] === base[0]) expect(out).toContain("    # opens with a sound\n");
    if (engine === "xp" && list.some((c) => c === base[3])) expect(out).toContain('- "007"');
  });
});

describe("scalars", () => {
  const map = (text: string) => parseDocument(text, { logLevel: "silent" });

  it.each<[string, string, unknown, string]>([
    ["a Symbol keeps its tag for a new name", "w: !ruby/symbol rain\n", "snow", "w: !ruby/symbol snow\n"],
    ["a Symbol made a number loses it", "w: !ruby/symbol rain\n", 3, "w: 3\n"],
    ["bytes keep their tag while the same text comes back", "n: !binary gqA=\n", "gqA=", "n: !binary gqA=\n"],
    ["bytes given new text become plain text", "n: !binary gqA=\n", "Typed", "n: Typed\n"],
    ["an explicit string tag goes with its text", "n: !!str 12\n", "13", 'n: "13"\n'],
    ["quotes and comments stay", 'n: "Ralph" # hero\n', "Bob", 'n: "Bob" # hero\n'],
    ["a number-like text is quoted", "n: Ralph\n", "0x1F", 'n: "0x1F"\n'],
    ["a quoted number written as a number is plain", 'n: "12"\n', 12, "n: 12\n"],
  ])("%s", (_name, text, value, expected) => {
    const doc = map(text);
    const root = doc.contents as YAMLMap;
    root.items[0].value = mergeValue(doc, root.items[0].value, value);
    expect(doc.toString()).toBe(expected);
  });
});

describe("lists", () => {
  const seq = (text: string, list: unknown[], kind?: "troopMember[]") => {
    const doc = parseDocument(text, { logLevel: "silent" });
    doc.contents = mergeValue(doc, doc.contents, list, { engine: "vxace", kind }) as never;
    return doc.toString();
  };

  it("keeps the first unused equal item and gives a second copy a copy of it", () => {
    const text = "- !ruby/object:A\n  v: 1 # one\n- !ruby/object:B\n  v: 1\n- !ruby/object:C\n  v: 2\n";
    expect(seq(text, [{ v: 2 }, { v: 1 }, { v: 1 }, { v: 1 }])).toBe(
      "- !ruby/object:C\n  v: 2\n- !ruby/object:A\n  v: 1 # one\n- !ruby/object:B\n  v: 1\n- !ruby/object:A\n  v: 1\n",
    );
  });

  it("matches the rest by command code in order, then by position", () => {
    const text = "- !ruby/object:X\n  c: 1\n  p: [a]\n- !ruby/object:Y\n  c: 2\n  p: [b]\n- !ruby/object:Z\n  q: 3\n";
    expect(seq(text, [{ c: 2, p: ["B"] }, { q: 4 }, { c: 1, p: ["A"] }])).toBe(
      "- !ruby/object:Y\n  c: 2\n  p: [ B ]\n- !ruby/object:Z\n  q: 4\n- !ruby/object:X\n  c: 1\n  p: [ A ]\n",
    );
  });

  it("tags the first member added to an empty troop from the table", () => {
    expect(seq("[]\n", [{ enemy_id: 1, x: 10, y: 20, hidden: false }], "troopMember[]")).toBe(
      "- !ruby/object:RPG::Troop::Member\n  enemy_id: 1\n  x: 10\n  y: 20\n  hidden: false\n",
    );
  });

  it("copies a tagged sibling's class where the table knows no place", () => {
    const text = "- !ruby/object:RPG::Animation::Frame\n  cell_max: 1\n";
    expect(seq(text, [{ cell_max: 1 }, { cell_max: 2 }])).toContain(
      "- !ruby/object:RPG::Animation::Frame\n  cell_max: 2\n",
    );
  });
});

describe("fields", () => {
  it("writes the fields given to an empty `{}` below it, as the conversion writes a mapping", () => {
    const doc = parseDocument("bgm: !ruby/object:RPG::BGM {}\n", { logLevel: "silent" });
    mergeFields(doc, doc.get("bgm", true) as YAMLMap, { name: "Town", volume: 90 }, { engine: "vx", kind: "bgm" });
    expect(doc.toString()).toBe("bgm: !ruby/object:RPG::BGM\n  name: Town\n  volume: 90\n");
  });
});

describe("bad values", () => {
  it("refuses values nested too deeply, and values holding themselves, with a clear error", () => {
    const doc = parseDocument("a: 1\n");
    let deep: unknown = 1;
    for (let i = 0; i < 1000; i++) deep = [deep];
    const cyclic: Record<string, unknown> = {};
    cyclic.self = cyclic;
    for (const value of [deep, cyclic]) {
      expect(() => newNode(doc, value)).toThrow(/nested more than/);
      expect(() => mergeValue(doc, (doc.contents as YAMLMap).items[0].value, value)).toThrow(/nested more than/);
    }
  });

  it("replaces an alias instead of following it", () => {
    const doc = parseDocument("a: &x\n  k: 1\nb: *x\n");
    const root = doc.contents as YAMLMap;
    root.items[1].value = mergeValue(doc, root.items[1].value, { k: 2 });
    expect(doc.toJS()).toEqual({ a: { k: 1 }, b: { k: 2 } });
  });
});
