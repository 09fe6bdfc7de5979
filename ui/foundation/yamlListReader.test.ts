import { describe, expect, it } from "vitest";
import { parseDocument } from "yaml";
import type { CollectionTag } from "yaml";
import { readConvertedYaml } from "./yamlListReader";

function classTags(text: string): CollectionTag[] {
  const names = new Set(text.match(/!ruby\/object:[^\s,\]}]+/g));
  return [...names].map((tag) => ({ tag, collection: "map", resolve: (map) => map }));
}

// Written the way the data conversion writes files.
const ENEMIES = `---
- null
- !ruby/object:RPG::Enemy
  id: 1
  name: "Slime \\"blue\\" \\u00e9\\t\\\\"
  battler_name: Slime
  battler_hue: -12
  note: ""
  title: 'it''s'
  params:
    - 100
    - 0
  rate: 255.0
  tiny: 1.5e-07
  big: 1.0e+20
  odd: .nan
  low: -.inf
  hex: 0x1F
  octal: 0o17
  nothing: ~
  words: null
  yes_word: yes
  time: 12:30
  drop_items:
    - !ruby/object:RPG::Enemy::DropItem
      kind: 0
      data_id: 1
  empty_list: []
  empty_map: {}
  nested:
    - - 1
      - 2
    - a: 1
      "b c": 2
      'd': 3
  same_indent:
  - x
  - y
  "quoted key": 1
  7: seven
  1.5: float key
  true: bool key
  ~: null key
  __proto__: own
  toString: own too
  row: 0001 0002 00ff 1000
  text: café — 日本
`;

const MAP = `--- !ruby/object:RPG::Map
autoplay_bgm: false
bgm: !ruby/object:RPG::AudioFile
  name: ""
  pitch: 100
data: !ruby/object:Table
  dim: 3
  x: 2
  data:
    - 0001 0002
    - "0003 0004"
events:
  1: !ruby/object:RPG::Event
    id: 1
    pages: []
  2: !ruby/object:RPG::Event
    id: 2
    pages: []
height: 2`;

const PLAIN_LIST = '- 1\n- two\n- - 3\n- k: v\n- "q k": 1\n  \'r\': 2\n- a:b\n- key:\n  - 1\n';

describe("readConvertedYaml", () => {
  // Every field of every node must be what the library gives, so that the document behaves the
  // same afterwards (editing, writing, ranges for splicing).
  it.each([
    ["a database list", ENEMIES],
    ["a map with a root class tag and no final newline", MAP],
    ["a list without a document start", PLAIN_LIST],
  ])("reads %s exactly as the library does", (_name, text) => {
    const customTags = classTags(text);
    const read = readConvertedYaml(text, customTags);
    const slow = parseDocument(text, { customTags });
    expect(read).toBeDefined();
    expect(read!.plain).toStrictEqual(slow.toJS());
    const fast = read?.doc;
    expect(slow.errors).toEqual([]);
    expect(fast!.contents).toStrictEqual(slow.contents);
    expect(fast!.range).toEqual(slow.range);
    expect(fast!.directives?.docStart).toBe(slow.directives?.docStart);
    expect(fast!.options).toEqual(slow.options);
    expect([fast!.comment, fast!.commentBefore, fast!.errors, fast!.warnings]).toEqual([
      slow.comment,
      slow.commentBefore,
      slow.errors,
      slow.warnings,
    ]);
    expect(fast!.toString()).toBe(slow.toString());
    expect(fast!.toJS()).toEqual(slow.toJS());
  });

  // Whatever it does not know is left to the library.
  it.each([
    ["a comment line", "- 1\n# note\n- 2\n"],
    ["a comment after a value", "- a: 1 # note\n"],
    ["a blank line", "- 1\n\n- 2\n"],
    ["an anchor", "- &a\n  x: 1\n- *a\n"],
    ["an alias value", "- x: *a\n"],
    ["an unknown tag", "- !ruby/string:Foo x\n"],
    ["a standard tag", "- !!str 1\n"],
    ["a class tag on a list", "- !ruby/object:X\n  - 1\n"],
    ["a plain scalar over two lines", "- a: one\n    two\n"],
    ["a quoted scalar over two lines", '- a: "one\n    two"\n'],
    ["a block scalar", "- a: |\n    text\n"],
    ["flow content", "- [1, 2]\n"],
    ["a duplicate key", "- id: 1\n  id: 2\n"],
    ["a tab", "- a:\t1\n"],
    ["a carriage return", "- a: 1\r\n"],
    ["trailing blanks", "- a: 1 \n"],
    ["an empty value", "- a:\n- b\n"],
    ["a second document", "- 1\n---\n- 2\n"],
    ["an explicit key", "- ? a\n  : 1\n"],
    ["a wrongly indented key", "- a: 1\n   b: 2\n"],
    ["an unknown escape", '- "\\q"\n'],
    ["an empty text", ""],
    ["a byte order mark", "\ufeffa: 1\n"],
  ])("gives up on %s", (_name, text) => {
    expect(readConvertedYaml(text, classTags(text))).toBeUndefined();
  });
});
