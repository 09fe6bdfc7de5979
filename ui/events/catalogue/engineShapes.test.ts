// A command the user inserts starts with the parameters each engine's own commands of its code
// hold: as many, and of the same kinds once written through the engine tag table.
import { describe, expect, it } from "vitest";
import { PARAMETER_ROWS, SYMBOL_TAG, colourKindByKeys, tagOfKind, type TagEngine } from "../../foundation/model";
import { ENGINE_COMMAND_SHAPES } from "../testing/engineCommandShapes";
import { listAddableCommands } from "./commandCatalog";
import { defaultCommandParameters } from "./parameterShapes";

const ENGINES: TagEngine[] = ["xp", "vx", "vxace"];

/** What a parameter becomes in the packed data: a plain kind, or the class of its object. */
function writtenKind(engine: TagEngine, code: number, index: number, value: unknown): string {
  const kind = PARAMETER_ROWS[engine].find((row) => row.code === code && row.index === index)?.kind;
  const tag = tagOfKind(engine, kind ?? colourKindByKeys(value));
  if (tag === SYMBOL_TAG) return "Symbol";
  if (tag) return tag.replace(/^!ruby\/object:(RPG::)?/, "");
  if (value === null) return "nil";
  if (typeof value === "boolean") return "bool";
  if (Number.isInteger(value)) return "int";
  if (typeof value === "string") return "text";
  if (Array.isArray(value) && value.every((entry) => typeof entry === "string")) return "texts";
  return JSON.stringify(value);
}

describe.each(ENGINES)("new commands on %s", (engine) => {
  const own = ENGINE_COMMAND_SHAPES[engine];
  const addable = listAddableCommands(engine).map((info) => info.code);

  it("have the engine's own shape known for every insertable code", () => {
    expect(
      Object.keys(own)
        .map(Number)
        .sort((a, b) => a - b),
    ).toEqual(addable);
  });

  it("start with the count and kinds of the engine's own parameters", () => {
    const wrong = addable.flatMap((code) => {
      if (own[code] === "varies" || own[code] === "absent") return [];
      const written = defaultCommandParameters(code, engine)
        .map((value, index) => writtenKind(engine, code, index, value))
        .join(" ");
      return written === own[code] ? [] : [`${code}: [${written}] for [${own[code]}]`];
    });
    expect(wrong).toEqual([]);
  });
});
