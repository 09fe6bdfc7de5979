import { describe, expect, it } from "vitest";
import { buildReplacementParameters, parameterRows, parseParameterValue, replacementCommand } from "./parameterValues";

describe("parameter values typed in a row", () => {
  it.each<[string, unknown]>([
    ["", ""],
    ["   ", ""],
    ["true", true],
    ["false", false],
    ["null", null],
    ["TRUE", "TRUE"],
    ["007", 7],
    [" -3.5 ", -3.5],
    ["1.5.2", "1.5.2"],
    ["1e3", "1e3"],
    ["[1, 2", "[1, 2"],
    ["[1, 2]", [1, 2]],
    ['{"name": "Theme1", "volume": 90}', { name: "Theme1", volume: 90 }],
    ["{not json}", "{not json}"],
    ["  Castle gate ", "  Castle gate "],
    ["$&", "$&"],
  ])("%j reads as %j", (text, value) => {
    expect(parseParameterValue(text)).toEqual(value);
  });
});

describe("replacement parameters from rows", () => {
  it.each<[string, { index: number; value: string }[], unknown[]]>([
    ["no rows", [], []],
    ["a row at 2 only", [{ index: 2, value: "5" }], [0, 0, 5]],
    [
      "rows out of order",
      [
        { index: 1, value: "b" },
        { index: 0, value: "a" },
      ],
      ["a", "b"],
    ],
    [
      "the last row of an index wins",
      [
        { index: 0, value: "a" },
        { index: 0, value: "b" },
      ],
      ["b"],
    ],
    ["index 10", [{ index: 10, value: "x" }], [0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "x"]],
    [
      "indexes no row can have are left out",
      [
        { index: -1, value: "x" },
        { index: 1.5, value: "y" },
        { index: 1e9, value: "z" },
        { index: 0, value: "" },
      ],
      [""],
    ],
  ])("%s", (_name, rows, parameters) => {
    expect(buildReplacementParameters(rows)).toEqual(parameters);
  });

  it("keeps the typed text of values read as numbers, booleans or null", () => {
    const command = replacementCommand(401, [
      { index: 0, value: "007" },
      { index: 2, value: "true" },
      { index: 3, value: "[1]" },
    ]);
    expect(command).toEqual({
      code: 401,
      parameters: [7, 0, true, [1]],
      typedTexts: ["007", undefined, "true", undefined],
    });
  });

  it("shows default values as rows that read back as the same values", () => {
    const values = ["", 0, false, null, [1, "a"], { name: "Theme1", volume: 100 }];
    const rows = parameterRows(values);
    expect(rows.map((row) => row.value)).toEqual([
      "",
      "0",
      "false",
      "null",
      '[1,"a"]',
      '{"name":"Theme1","volume":100}',
    ]);
    expect(buildReplacementParameters(rows)).toEqual(values);
  });
});
