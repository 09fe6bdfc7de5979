import { describe, expect, it } from "vitest";
import { parseDocument } from "yaml";
import { customTagsOf } from "./yamlDocument";
import { readConvertedYaml } from "./yamlListReader";
import { readYamlValues } from "./yamlValueReader";

const classTags = customTagsOf;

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

// Long texts as the page writes list files at 80 columns, and the engine's scalar tags.
const FOLDED = `---
- !ruby/object:RPG::Item
  id: 1
  description: This is a very long description text that certainly goes beyond the
    eighty column limit, so it folds over
    three lines
  note: "A quoted text with \\"escapes\\" and a tab\\t that goes beyond the eighty columns
    too, then a blank line:

    and an escaped break \\
    here, and blanks   
    around a break"
  weather: !ruby/symbol rain
  other: !ruby/symbol "with space"
  name: !binary gqCCog==
  rows:
    - 0000 0001 0002 0003 0004 0005 0006 0007 0008 0009 0010 0011 0012 0013 0014
      0015 0016
    - !ruby/symbol storm
    - "quoted row"
    - last
`;

const PLAIN_LIST = "- 1\n- two\n- - 3\n- k: v\n- \"q k\": 1\n  'r': 2\n- a:b\n- key:\n  - 1\n";

describe("readConvertedYaml and readYamlValues", () => {
  // Every field of every node must be what the library gives, so that the document behaves the
  // same afterwards (editing, writing, ranges for splicing).
  it.each([
    ["a database list", ENEMIES],
    ["a map with a root class tag and no final newline", MAP],
    ["a list without a document start", PLAIN_LIST],
    ["folded texts and scalar tags", FOLDED],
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
    // The values reader reads the same texts to the same values.
    expect(readYamlValues(text)?.value).toStrictEqual(slow.toJS());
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
    ["a folded line that starts with an indicator", "- a: one\n    - two\n"],
    ["a folded line that holds a key", "- a: one\n    b: two\n"],
    ["a folded line that holds a comment", "- a: one\n    two # c\n"],
    ["a blank line inside a plain text", "- a: one\n\n    two\n"],
    ["a quoted text folded too shallow", 'a: "one\ntwo"\n'],
    ["a quoted key over two lines", '- "a\n  b": 1\n'],
    ["a tagged flow value", "- !ruby/symbol [a]\n"],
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
    expect(readYamlValues(text)).toBeUndefined();
  });
});
