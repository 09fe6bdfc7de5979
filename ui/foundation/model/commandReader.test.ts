import { describe, expect, it } from "vitest";
import { commandCode, commandParameters, readCommand, type KeyForm } from "./commandReader";

describe("reading a command in either key form", () => {
  it.each<[string, unknown, KeyForm, { code: unknown; indent: unknown; parameters: unknown }]>([
    ["short keys", { c: 101, i: 1, p: ["a"] }, "short", { code: 101, indent: 1, parameters: ["a"] }],
    ["long keys", { code: 101, indent: 2, parameters: [] }, "short", { code: 101, indent: 2, parameters: [] }],
    ["both, short first", { c: 1, code: 2, i: 0, indent: 3 }, "short", { code: 1, indent: 0, parameters: undefined }],
    [
      "both, long first",
      { c: 1, code: 2, p: [1], parameters: [2] },
      "long",
      { code: 2, indent: undefined, parameters: [2] },
    ],
    [
      "a present null counts as given",
      { c: null, code: 5 },
      "short",
      { code: null, indent: undefined, parameters: undefined },
    ],
    ["not a mapping", [101, 0, []], "short", { code: undefined, indent: undefined, parameters: undefined }],
  ])("%s", (_name, value, first, parts) => {
    expect(readCommand(value, first)).toEqual(parts);
    expect(commandCode(value, first)).toEqual(parts.code);
  });

  it.each<[string, unknown, KeyForm, unknown[]]>([
    ["the short list", { p: [1], parameters: [2] }, "short", [1]],
    ["the long list first for move commands", { p: [1], parameters: [2] }, "long", [2]],
    ["the other form when the first holds no list", { p: null, parameters: [2] }, "short", [2]],
    ["none when neither holds a list", { p: "x", parameters: 3 }, "short", []],
    ["none for a value that is no mapping", "x", "short", []],
  ])("parameters: %s", (_name, value, first, list) => {
    expect(commandParameters(value, first)).toEqual(list);
  });
});
