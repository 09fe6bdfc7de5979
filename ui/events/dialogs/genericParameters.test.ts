import { describe, expect, it as test } from "vitest";
import { kindOfValue, parameterText, readParameter } from "./genericParameters";

describe("generic parameters keep their kind", () => {
  test.each<[string, unknown, string, unknown]>([
    ["a text stays a text when it reads as a number", "label1", "12", "12"],
    ["a text stays a text when it reads as a boolean", "", "true", "true"],
    ["a Symbol's text is a text", "rain", "storm", "storm"],
    ["a number reads from its field", 5, "12", 12],
    ["a number takes a fraction and a sign", 5, "-1.5", -1.5],
    ["a boolean from its check box", true, "false", false],
    ["a list is stored parsed", ["Yes", "No"], '["Yes","No","Maybe"]', ["Yes", "No", "Maybe"]],
    [
      "a mapping is stored parsed",
      { red: 0 },
      '{"red":10,"green":0,"blue":0,"gray":0}',
      { red: 10, green: 0, blue: 0, gray: 0 },
    ],
    ["a null stays null", null, "anything", null],
  ])("%s", (_name, original, typed, stored) => {
    expect(readParameter(kindOfValue(original), typed)).toEqual({ ok: true, value: stored });
  });

  test.each<[string, unknown, string, string]>([
    ["a number field with a word", 5, "abc", "expectedNumber"],
    ["an emptied number field", 5, " ", "expectedNumber"],
    ["broken JSON for a list", ["a"], '["a",', "expectedJsonList"],
    ["a mapping typed for a list", ["a"], '{"a":1}', "expectedJsonList"],
    ["a list typed for a mapping", { a: 1 }, "[1]", "expectedJsonMapping"],
    ["a text typed for a mapping", { a: 1 }, '"x"', "expectedJsonMapping"],
  ])("refuses %s", (_name, original, typed, error) => {
    expect(readParameter(kindOfValue(original), typed)).toEqual({ ok: false, error });
  });

  test("fields start from the value as compact JSON or text", () => {
    expect(parameterText({ r: 0, g: 0, b: 0, a: 0 })).toBe('{"r":0,"g":0,"b":0,"a":0}');
    expect(parameterText(12)).toBe("12");
    expect(parameterText(null)).toBe("");
    expect(parameterText("x", "list")).toBe("[]");
  });
});
