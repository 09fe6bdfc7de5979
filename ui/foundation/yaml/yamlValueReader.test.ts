import { describe, expect, it } from "vitest";
import { Document, isMap, visit } from "yaml";
import { customTagsOf, readYamlText } from "./yamlDocument";
import { readConvertedYaml } from "./yamlListReader";
import { readYamlValues } from "./yamlValueReader";

function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    return state / 0x7fffffff;
  };
}

// Scalars that the core schema types, that need quotes, or that the writer folds or escapes.
const SCALARS: unknown[] = [
  0,
  7,
  -3,
  1.5,
  -0,
  Infinity,
  NaN,
  1e21,
  true,
  false,
  null,
  "",
  "007",
  "-0",
  "0x1F",
  "0o17",
  ".nan",
  "~",
  "yes",
  "12:30",
  "a: b",
  "#not a comment",
  "- item",
  "[1, 2]",
  "it's",
  'say "hi"',
  "tab\there",
  "café — 日本 🎲",
  "\\C[2]Castle\\C[0]",
  "two\nlines",
  " padded ",
  "0001 0002 00ff 1000",
  "A long text that goes well beyond forty columns, so that the writer folds it over lines",
];

function randomValue(next: () => number, depth: number): unknown {
  const roll = next();
  if (depth > 3 || roll < 0.45) return SCALARS[Math.floor(next() * SCALARS.length)];
  const size = Math.floor(next() * 4);
  if (roll < 0.7) return Array.from({ length: size }, () => randomValue(next, depth + 1));
  const keys = ["id", "name", "list", "__proto__", "7", "x y", "true", "p", "c"];
  const out: Record<string, unknown> = {};
  for (let i = 0; i < size; i++) out[keys[Math.floor(next() * keys.length)]] = randomValue(next, depth + 1);
  return out;
}

/** A value written as the library writes it, with class tags on some mappings and symbols among the texts. */
function randomText(next: () => number): string {
  const doc = new Document({ root: randomValue(next, 0), rows: randomValue(next, 1) });
  visit(doc, {
    Map(_key, node) {
      if (node.items.length > 0 && next() < 0.4) node.tag = "!ruby/object:RPG::Thing";
    },
    Scalar(key, node) {
      if (key !== "key" && typeof node.value === "string" && node.value !== "" && next() < 0.1)
        node.tag = "!ruby/symbol";
    },
  });
  const root = doc.contents;
  const tagged = next() < 0.3 && isMap(root);
  if (tagged) root.tag = "!ruby/object:RPG::Map";
  // Mostly as the data conversion writes texts of several lines: double-quoted, not as blocks.
  const lineWidth = [0, 40, 80][Math.floor(next() * 3)];
  return doc.toString({ lineWidth, blockQuote: next() < 0.2, directives: tagged || next() < 0.5 });
}

const EDITS = [" ", "", "\n", "#", ":", "- ", '"', "'", "!", "\t", "  "];

function mutate(text: string, next: () => number): string {
  const at = Math.floor(next() * text.length);
  const cut = next() < 0.5 ? 1 : 0;
  return text.slice(0, at) + EDITS[Math.floor(next() * EDITS.length)] + text.slice(at + cut);
}

describe("readYamlValues", () => {
  // Over random documents and random edits of them: it reads a text exactly when the node reader
  // does, and to the values of the document the foundation reads.
  it("agrees with the node reader on what it reads and what it reads it as", () => {
    let read = 0;
    for (let seed = 1; seed <= 400; seed++) {
      const next = random(seed);
      const written = randomText(next);
      for (const text of [written, mutate(written, next), mutate(mutate(written, next), next)]) {
        const values = readYamlValues(text);
        const nodes = readConvertedYaml(text, customTagsOf(text));
        expect(values === undefined, text).toBe(nodes === undefined);
        if (!values) continue;
        read++;
        expect(values.value, text).toStrictEqual(readYamlText(text, false).plain);
        expect(values.jsonSafe, text).toBe(JSON.stringify(values.value) === JSON.stringify(values.value, unsafe));
      }
    }
    // Many of the texts are in the known layout, so reading is compared and not only refusing.
    expect(read).toBeGreaterThan(200);
  });

  it("locates the entries its plan names, down to the entries of their values", () => {
    const text =
      '--- !ruby/object:RPG::Map\nbgm: !ruby/object:RPG::BGM\n  name: Town\nevents:\n  1: !ruby/object:RPG::Event\n    id: 1\n    pages:\n      - !ruby/object:RPG::Event::Page\n        list:\n          - - a\n            - b\n  "12": !ruby/object:RPG::Event\n    name: x\n    pages: []\nheight: 2';
    const spans = readYamlValues(text, {
      spans: { events: { "*": { pages: { "*": { list: { "*": true } } } } }, "*": true },
    })!.spans!;
    type Span = { key: unknown; start: number; end: number; at: number; entries?: Span[] };
    const slices = (list: Span[]): unknown[] =>
      list.map(({ key, start, end, at, entries }) => [
        key,
        text.slice(start, end),
        text.slice(start, at),
        ...(entries ? [slices(entries)] : []),
      ]);
    expect(slices(spans)).toEqual([
      ["bgm", "bgm: !ruby/object:RPG::BGM\n  name: Town\n", ""],
      [
        "events",
        text.slice(text.indexOf("events:"), text.indexOf("height")),
        "",
        [
          [
            1,
            text.slice(text.indexOf("  1:"), text.indexOf('  "12"')),
            "  ",
            [
              [
                "pages",
                text.slice(text.indexOf("    pages"), text.indexOf('  "12"')),
                "    ",
                [
                  [
                    0,
                    text.slice(text.indexOf("      - !"), text.indexOf('  "12"')),
                    "      ",
                    [
                      [
                        "list",
                        text.slice(text.indexOf("        list"), text.indexOf('  "12"')),
                        "        ",
                        [
                          // An item on the line of the list's own dash.
                          [0, "          - - a\n            - b\n", "          "],
                        ],
                      ],
                    ],
                  ],
                ],
              ],
            ],
          ],
          [
            "12",
            '  "12": !ruby/object:RPG::Event\n    name: x\n    pages: []\n',
            "  ",
            [["pages", "    pages: []\n", "    ", []]],
          ],
        ],
      ],
      ["height", "height: 2", ""],
    ]);
  });
});

/** JSON's own rendering, but failing on what JSON cannot carry. */
function unsafe(_key: string, value: unknown): unknown {
  if (typeof value === "number" && (!Number.isFinite(value) || Object.is(value, -0))) return "unsafe";
  return value;
}
