import { describe, expect, it } from "vitest";
import { hostAnswerOf, plainEntryOf, taggedEntryOf } from "../../testing/taggedValues";
import { readYamlText } from "../../yaml/yamlDocument";
import { answersOfText, WHOLE_VALUES, type ValuesJob } from "./valueAnswers";
import { entryLines, plainOfEntry, type ReadValues } from "./hostValues";

// Texts whose host values need more than dropping the tags to give the page's plain values.
const TEXTS: [string, string, boolean][] = [
  [
    "a tagged root and tagged fields",
    "--- !ruby/object:RPG::Map\nbgm: !ruby/object:RPG::BGM\n  name: Town\nlist: []\n",
    true,
  ],
  [
    "tagged scalars and lists",
    "- !ruby/symbol rain\n- !binary aGk=\n- !foo [1, !bar 2]\n- !ruby/object:Empty {}\n",
    true,
  ],
  ["keys that begin with !", "'!': 1\n'!inner': 2\n'!!x': !ruby/object:A\n  '!': 3\n", true],
  ["a key named __proto__", "__proto__: {polluted: true}\nnested: !ruby/object:A\n  __proto__: 1\n", true],
  ["NaN", "- .nan\n- !ruby/object:A\n  x: .NaN\n", false],
  ["the infinities", "- .inf\n- -.inf\n", false],
  ["minus zero", "x: -0.0\n", false],
  ["keys JavaScript names alike in kind", "{1: a, 1.5: b, ~: c, true: d}\n", true],
];

const job = (count: number, known?: (string | undefined)[]): ValuesJob => ({
  projectPath: "/p",
  relativePaths: Array.from({ length: count }, (_, i) => `YAML/F${i}.yaml`),
  leaveOut: [],
  digest: WHOLE_VALUES.name,
  known,
});

describe("the host's values", () => {
  // With the tags, and without them as the page's readers ask (tagged after all where JSON cannot
  // carry the plain values).
  describe.each([
    ["with tags", taggedEntryOf],
    ["without tags", plainEntryOf],
  ])("%s", (_, entryOf) => {
    it.each(TEXTS)("give the page's plain values of %s", (_, text, jsonSafe) => {
      const [line] = entryLines(hostAnswerOf([entryOf(text)]));
      const entry = JSON.parse(line) as ReadValues;
      expect("plain" in entry).toBe(entryOf === plainEntryOf && jsonSafe);
      const { plain, jsonSafe: safe } = plainOfEntry(entry);
      expect(plain).toStrictEqual(readYamlText(text).plain);
      expect(safe).toBe(jsonSafe);
      const [answer] = answersOfText(hostAnswerOf([entryOf(text)]), job(1), WHOLE_VALUES);
      expect("json" in answer ? JSON.parse(answer.json) : (answer as { content: unknown }).content).toStrictEqual(
        readYamlText(text).plain,
      );
    });
  });

  it("skip an entry whose fingerprint the page holds, and send the others to read as text or not at all", () => {
    const text = hostAnswerOf([
      taggedEntryOf("a: 1\n"),
      taggedEntryOf("a: &x [1]\nb: *x\n"),
      { unparsable: "bad" },
      { unreadable: "File does not exist: YAML/F3.yaml" },
    ]);
    // A digest held, made without a fingerprint: the entry gets one now.
    const first = answersOfText(text, job(4, [""]), WHOLE_VALUES);
    expect(first.map(({ ms: _, ...answer }) => answer)).toEqual([
      { fingerprint: expect.stringMatching(/^j/), json: '{"a":1}' },
      { asText: "The file uses aliases." },
      { asText: "bad" },
      { unreadable: "File does not exist: YAML/F3.yaml" },
    ]);
    const known = [(first[0] as { fingerprint: string }).fingerprint];
    expect(answersOfText(text, job(4, known), WHOLE_VALUES)[0]).toEqual({ same: true, ms: expect.any(Number) });
    // Nothing held: no fingerprint is worth making.
    expect(answersOfText(text, job(4), WHOLE_VALUES)[0]).toEqual({
      fingerprint: undefined,
      json: '{"a":1}',
      ms: expect.any(Number),
    });
    expect(() => answersOfText(text, job(3), WHOLE_VALUES)).toThrow("another number of files");
    expect(entryLines("[]")).toEqual([]);
  });
});
