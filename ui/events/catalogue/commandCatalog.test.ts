import { afterEach, describe, expect, it as test } from "vitest";
import type { EngineType, CommandContext } from "../../foundation/model";
import { setLanguage } from "../../foundation/page/i18n";
import { summarizeCommand } from "../summaries/summarizeCommand";
import {
  COMMAND_CATALOG,
  COMMAND_CATEGORIES,
  CONTINUATION_CODES,
  XP_COMMAND_OVERRIDES,
  getCommandInfo,
  listAddableCommands,
  listContextMaps,
} from "./commandCatalog";
import {
  commandParameterShape,
  defaultCommandParameters,
  type ParameterKind,
  type PlainValue,
} from "./parameterShapes";

const ENGINES: (EngineType | undefined)[] = ["xp", "vx", "vxace", "unknown", undefined];
const ALL_CODES = [...new Set([...COMMAND_CATALOG.keys(), ...XP_COMMAND_OVERRIDES.keys()])];
const CATEGORY_IDS = COMMAND_CATEGORIES.map((c) => c.id);

const FULL_CONTEXT: CommandContext = {
  projectPath: "/p",
  mapFiles: ["Map001.yaml"],
  maps: [{ id: 1, name: "Town" }],
  switches: [null, "Door"],
  variables: [null, "Steps"],
  commonEvents: [{ id: 1, name: "Heal" }],
  items: [{ id: 1, name: "Potion" }],
  actors: [{ id: 1, name: "Hero" }],
};

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const isInt = (v: unknown) => Number.isInteger(v);
const hasKeys = (v: unknown, keys: string[]) => isRecord(v) && Object.keys(v).sort().join() === [...keys].sort().join();

function fitsKind(kind: ParameterKind, value: PlainValue, engine: EngineType | undefined): boolean {
  switch (kind) {
    case "int":
      return isInt(value);
    case "bool":
      return typeof value === "boolean";
    case "text":
    case "symbol":
      return typeof value === "string";
    case "texts":
      return Array.isArray(value) && value.every((v) => typeof v === "string");
    case "bgm":
    case "bgs":
    case "me":
    case "se":
      return hasKeys(value, ["name", "volume", "pitch"]) && typeof (value as Record<string, unknown>).name === "string";
    case "tone":
      return hasKeys(value, ["r", "g", "b", "a"]);
    case "color":
      return hasKeys(value, ["red", "green", "blue", "alpha"]);
    case "moveCommand":
      return hasKeys(value, ["code", "parameters"]);
    case "moveRoute": {
      const keys = engine === "xp" ? ["repeat", "skippable", "list"] : ["repeat", "skippable", "wait", "list"];
      const list = isRecord(value) ? value.list : undefined;
      return hasKeys(value, keys) && Array.isArray(list) && hasKeys(list[list.length - 1], ["code", "parameters"]);
    }
    case "unused":
      return value === null;
  }
}

describe("the catalogue on every engine", () => {
  test.each(ENGINES.map((engine) => [String(engine), engine] as const))(
    "%s: names, categories, defaults",
    (_label, engine) => {
      const addable = new Set(listAddableCommands(engine).map((info) => info.code));
      for (const code of ALL_CODES) {
        const info = getCommandInfo(code, engine);
        expect(info.code).toBe(code);
        expect(info.name, `name of ${code}`).not.toMatch(/^Command #|^$/);
        expect(CATEGORY_IDS).toContain(info.category);
        const p = defaultCommandParameters(code, engine);
        for (const context of [FULL_CONTEXT, { engineType: engine }, undefined]) {
          expect(typeof summarizeCommand({ c: code, i: 0, p }, context)).toBe("string");
        }
        if (!addable.has(code)) continue;
        const shape = commandParameterShape(code, engine);
        expect(p, `default of ${code}`).toHaveLength(shape.length);
        shape.forEach((slot, index) => {
          expect(slot.position).toBe(index);
          expect(
            fitsKind(slot.kind, p[index], engine),
            `${code} p${index} is ${slot.kind}: ${JSON.stringify(p[index])}`,
          ).toBe(true);
        });
      }
    },
  );

  test("every insertable code has a row of its own, and codes with parameters are not left empty", () => {
    // The commands that take no parameters at all, by what each engine reads.
    const none = new Set([
      112, 113, 115, 116, 206, 210, 214, 221, 222, 243, 244, 247, 248, 251, 340, 351, 352, 353, 354,
    ]);
    for (const engine of ENGINES) {
      for (const info of listAddableCommands(engine)) {
        const expectEmpty = none.has(info.code) && !(engine === "xp" && (info.code === 206 || info.code === 222));
        expect(defaultCommandParameters(info.code, engine).length === 0, `${engine} ${info.code}`).toBe(expectEmpty);
      }
    }
  });
});

describe("getCommandInfo", () => {
  const cases: [EngineType | undefined, unknown, string, string][] = [
    ["xp", 205, "Change Fog Tone", "movement"],
    ["vx", 205, "Set Movement Route", "movement"],
    ["unknown", 205, "Set Movement Route", "movement"],
    ["xp", 312, "Change SP", "system"],
    ["vxace", 312, "Change MP", "system"],
    [undefined, 312, "Change MP", "system"],
    ["xp", 221, "Prepare for Transition", "screen_audio"],
    ["xp", 222, "Execute Transition", "screen_audio"],
    ["vxace", 221, "Fadeout Screen", "screen_audio"],
    ["vx", 604, "End Battle Branch", "system"],
    ["xp", 605, "Shop Goods Line", "system"],
    ["xp", 0, "End / Empty", "system"],
    ["xp", 999, "Command #999", "system"],
    ["vxace", 999, "Command #999", "system"],
    ["vxace", "101", "Command #101", "system"],
    ["vxace", 101.5, "Command #101.5", "system"],
    ["vxace", null, "Command #?", "system"],
    [undefined, undefined, "Command #?", "system"],
  ];
  test.each(cases)("%s %j", (engine, code, name, category) => {
    const info = getCommandInfo(code, engine);
    expect([info.name, info.category]).toEqual([name, category]);
  });

  afterEach(() => setLanguage("en"));

  test("names follow the language at their next read; a made fall-back keeps its text", async () => {
    const known = getCommandInfo(101, "vxace");
    const fallback = getCommandInfo(999, "vxace");
    await setLanguage("it");
    expect(known.name).toBe("Mostra testo");
    expect(getCommandInfo(221, "xp").name).toBe("Prepara la transizione");
    expect(fallback.name).toBe("Command #999");
    expect(getCommandInfo(999, "vxace").name).toBe("Comando #999");
  });
});

describe("listAddableCommands", () => {
  test("offers each engine its own commands, by code, and never a continuation line", () => {
    const codes = (engine?: EngineType) => listAddableCommands(engine).map((info) => info.code);
    expect(codes("xp")).toHaveLength(90);
    expect(codes("vxace")).toHaveLength(83);
    expect(codes("unknown")).toEqual(codes("vxace"));
    expect(codes(undefined)).toEqual(codes("vxace"));
    expect(codes("vx")).toEqual(codes("vxace"));
    for (const engine of ENGINES) {
      const list = codes(engine);
      expect(list).toEqual([...list].sort((a, b) => a - b));
      expect(list.filter((code) => code === 0 || CONTINUATION_CODES.has(code))).toEqual([]);
    }
    const xpOnly = [131, 132, 133, 134, 135, 136, 207, 208, 209, 210, 247, 248];
    const notXp = [211, 212, 213, 214, 230, 243, 244];
    expect(xpOnly.filter((code) => !codes("xp").includes(code))).toEqual([]);
    expect(notXp.filter((code) => codes("xp").includes(code))).toEqual([]);
    expect(xpOnly.filter((code) => codes("vx").includes(code))).toEqual([]);
    expect(notXp.filter((code) => !codes("vx").includes(code))).toEqual([]);
    expect(listAddableCommands("xp").find((info) => info.code === 205)?.name).toBe("Change Fog Tone");
  });
});

describe("defaultCommandParameters", () => {
  function objectsOf(value: unknown, out: object[] = []): object[] {
    if (typeof value === "object" && value !== null) {
      out.push(value);
      for (const item of Object.values(value)) objectsOf(item, out);
    }
    return out;
  }

  test("returns lists that share no part, on every call", () => {
    for (const engine of ENGINES) {
      for (const code of ALL_CODES) {
        const first = objectsOf(defaultCommandParameters(code, engine));
        const second = new Set(objectsOf(defaultCommandParameters(code, engine)));
        expect(first.filter((part) => second.has(part))).toEqual([]);
      }
    }
    const route = defaultCommandParameters(209, "xp");
    (route[1] as { list: unknown[] }).list.push({ code: 1, parameters: [] });
    expect(defaultCommandParameters(209, "xp")[1]).toEqual({
      repeat: false,
      skippable: false,
      list: [{ code: 0, parameters: [] }],
    });
  });

  const tone = { r: 0, g: 0, b: 0, a: 0 };
  const flash = { red: 255, green: 255, blue: 255, alpha: 170 };
  // The lists that the engines' interpreters read differently from a plain reading of the codes.
  const cases: [EngineType | undefined, number, PlainValue[]][] = [
    ["xp", 101, [""]],
    ["vxace", 101, ["", 0, 0, 2]],
    ["vxace", 401, ["Hello!"]],
    ["xp", 127, [1, 0, 0, 1]],
    ["vxace", 127, [1, 0, 0, 1, false]],
    ["xp", 222, [""]],
    ["vx", 222, []],
    ["xp", 223, [tone, 60]],
    ["vx", 223, [tone, 60, true]],
    ["xp", 224, [flash, 8]],
    ["vxace", 224, [flash, 8, true]],
    ["xp", 232, [1, 20, 0, 0, 0, 0, 100, 100, 255, 0]],
    ["vxace", 232, [1, null, 0, 0, 0, 0, 100, 100, 255, 0, 60, true]],
    ["xp", 236, [0, 5, 20]],
    ["vx", 236, [0, 5, 60, true]],
    ["vxace", 236, ["none", 5, 60, true]],
    ["unknown", 236, ["none", 5, 60, true]],
    ["vxace", 245, [{ name: "", volume: 80, pitch: 100 }]],
    ["xp", 301, [1, false, false]],
    ["vxace", 301, [0, 1, false, false]],
    ["vxace", 302, [0, 1, 0, 0, false]],
    ["xp", 314, [1]],
    ["vxace", 314, [0, 1]],
    ["xp", 316, [1, 0, 0, 1]],
    ["vx", 316, [1, 0, 0, 1, false]],
    ["vxace", 316, [0, 1, 0, 0, 1, false]],
    ["vx", 318, [1, 0, 1]],
    ["vxace", 318, [0, 1, 0, 1]],
    ["xp", 209, [0, { repeat: false, skippable: false, list: [{ code: 0, parameters: [] }] }]],
    ["vxace", 205, [0, { repeat: false, skippable: false, wait: true, list: [{ code: 0, parameters: [] }] }]],
  ];
  test.each(cases)("%s %i", (engine, code, expected) => {
    expect(defaultCommandParameters(code, engine)).toEqual(expected);
  });

  test("gives a code without a row an empty list", () => {
    expect(defaultCommandParameters(999, "vxace")).toEqual([]);
    expect(defaultCommandParameters(212, "xp")).toEqual([]);
  });
});

describe("listContextMaps", () => {
  const cases: [string, CommandContext | undefined, { id: number; name: string }[]][] = [
    ["its own maps", { maps: [{ id: 5, name: "Cave" }], mapFiles: ["Map001.yaml"] }, [{ id: 5, name: "Cave" }]],
    [
      "map files when the list is empty",
      { maps: [], mapFiles: ["Map010.yaml", "Map001.yaml", "Notes.yaml", "Map000.yaml", 7 as unknown as string] },
      [
        { id: 1, name: "Map001" },
        { id: 10, name: "Map010" },
      ],
    ],
    ["nothing", {}, []],
    ["no context", undefined, []],
    ["a list that is not one", { maps: "x" as unknown as [], mapFiles: {} as unknown as [] }, []],
  ];
  test.each(cases)("%s", (_label, context, expected) => {
    expect(listContextMaps(context)).toEqual(expected);
  });
});
