import { describe, expect, it as test } from "vitest";
import {
  buildPickerRows,
  rangeChips,
  visibleRows,
  type PickerRow,
  type PickerType,
  type RowInputs,
} from "./pickerModel";
import type { CommandContext } from "../../foundation/model";

function rows(type: PickerType, context: CommandContext | undefined, more: Partial<RowInputs> = {}): PickerRow[] {
  return buildPickerRows({
    type,
    context,
    extraRows: 0,
    localNames: new Map(),
    projectCommonEvents: [],
    selectedId: 1,
    ...more,
  });
}

const summary = (list: readonly PickerRow[]) => ({
  count: list.length,
  first: list[0]?.id,
  last: list[list.length - 1]?.id,
  named: list.filter((row) => row.name !== "").map((row) => `${row.id}:${row.name}`),
});

const names = (count: number) => [null, ...Array.from({ length: count - 1 }, (_, i) => (i === 1 ? "Door" : ""))];

describe("picker rows", () => {
  const cases: [string, PickerRow[], ReturnType<typeof summary>][] = [
    [
      "a switch list of 6 entries",
      rows("switch", { switches: names(6) }),
      { count: 20, first: 1, last: 20, named: ["2:Door"] },
    ],
    [
      "a switch list of 31 entries",
      rows("switch", { switches: names(31) }),
      { count: 30, first: 1, last: 30, named: ["2:Door"] },
    ],
    [
      "ten more slots",
      rows("variable", { variables: names(31) }, { extraRows: 10 }),
      { count: 40, first: 1, last: 40, named: ["2:Door"] },
    ],
    [
      "names with holes and other kinds",
      rows("switch", { switches: [null, 5, undefined, "C"] as unknown as string[] }),
      { count: 20, first: 1, last: 20, named: ["3:C"] },
    ],
    [
      "a local name wins",
      rows(
        "switch",
        { switches: names(6) },
        {
          localNames: new Map([
            [2, ""],
            [4, "Gate"],
          ]),
        },
      ),
      { count: 20, first: 1, last: 20, named: ["4:Gate"] },
    ],
    [
      "items 3 and 25",
      rows("item", {
        items: [
          { id: 3, name: "Potion" },
          { id: 25, name: "Elixir" },
        ],
      }),
      { count: 25, first: 1, last: 25, named: ["3:Potion", "25:Elixir"] },
    ],
    [
      "actors with bad entries",
      rows("actor", { actors: [null, { id: "2", name: "x" }, { id: 4, name: 7 }, { id: 5, name: "Eve" }] as never }),
      { count: 20, first: 1, last: 20, named: ["5:Eve"] },
    ],
    [
      "an absurd id",
      rows("item", { items: [{ id: 1e12, name: "x" }] }),
      { count: 100000, first: 1, last: 100000, named: [] },
    ],
    [
      "common events of the context",
      rows(
        "commonEvent",
        { commonEvents: [{ id: 2, name: "Heal" }] },
        { projectCommonEvents: [{ id: 3, name: "File" }] },
      ),
      { count: 20, first: 1, last: 20, named: ["2:Heal"] },
    ],
    [
      "common events of the project",
      rows("commonEvent", { commonEvents: [] }, { projectCommonEvents: [{ id: 3, name: "File" }] }),
      { count: 20, first: 1, last: 20, named: ["3:File"] },
    ],
    ["no known map", rows("map", {}, { selectedId: 0 }), { count: 1, first: 1, last: 1, named: [] }],
    [
      "no known map, one selected",
      rows("map", undefined, { selectedId: 7 }),
      { count: 1, first: 7, last: 7, named: [] },
    ],
    [
      "maps and a selected one they lack",
      rows(
        "map",
        {
          maps: [
            { id: 10, name: "Cave" },
            { id: 1, name: "Town" },
          ],
        },
        { selectedId: 7 },
      ),
      { count: 3, first: 1, last: 10, named: ["1:Town", "10:Cave"] },
    ],
    [
      "maps from files",
      rows("map", { mapFiles: ["Map002.yaml", "Notes.yaml"] }, { selectedId: "x" }),
      { count: 1, first: 2, last: 2, named: ["2:Map002"] },
    ],
  ];
  test.each(cases)("%s", (_label, list, expected) => {
    expect(summary(list)).toEqual(expected);
  });
});

describe("range chips", () => {
  const numbered = (count: number) => Array.from({ length: count }, (_, i) => ({ id: i + 1, name: "" }));
  const cases: [string, PickerRow[], string[]][] = [
    ["45 rows", numbered(45), ["1 - 20", "21 - 40", "41 - 45"]],
    ["20 rows", numbered(20), ["1 - 20"]],
    [
      "maps with gaps",
      [
        { id: 1, name: "" },
        { id: 10, name: "" },
        { id: 300, name: "" },
      ],
      ["1 - 20", "281 - 300"],
    ],
  ];
  test.each(cases)("%s", (_label, list, labels) => {
    expect(rangeChips(list).map((chip) => chip.label)).toEqual(labels);
  });
});

describe("visible rows", () => {
  const list: PickerRow[] = [
    ...Array.from({ length: 130 }, (_, i) => ({ id: i + 1, name: "" })),
    { id: 1200, name: "" },
  ];
  list[4].name = "Quest 12 done";
  list[6].name = "#12 note";
  const chips = rangeChips(list);
  const cases: [string, string, string, number[]][] = [
    ["padded id", "0012", "all", [12]],
    ["id, padded id and name", "12", "all", [5, 7, 12, 112, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 1200]],
    [
      "an id with #, and a name holding it",
      " #12 ",
      "all",
      [7, 12, 112, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 1200],
    ],
    ["case", "QUEST", "all", [5]],
    ["a range", "", "21-40", Array.from({ length: 20 }, (_, i) => i + 21)],
    ["the filter over a range", "0012", "21-40", [12]],
    ["nothing", "zzz", "all", []],
  ];
  test.each(cases)("%s", (_label, filter, range, ids) => {
    expect(visibleRows(list, filter, range, chips).map((row) => row.id)).toEqual(ids);
  });
});
