// The parameters a replacement command gets from the rows the user typed, and the rows a
// command's default parameters give.
//
//   parseParameterValue(text)              → value ("" , true/false/null, a number, JSON, or the text)
//   buildReplacementParameters(rows)       → parameter list (positions without a row are 0)
//   replacementCommand(code, rows)         → { code, parameters, typedTexts }
//   parameterRows(values)                  → rows showing each value as text
//
// A row whose text reads as a number, true, false or null keeps that text in `typedTexts`: where
// the command holds text at that position (a message line "1", a label "007"), the replacement
// writes the text, not the value (see commandInDocument.ts).
import type { ParamCondition } from "../finders/commandFinder";

/** Rows address parameter positions 0 to 10. */
export const MAX_PARAMETER_INDEX = 10;

const NUMBER_TEXT = /^-?\d+(\.\d+)?$/;

export function parseParameterValue(text: string): unknown {
  const trimmed = text.trim();
  if (trimmed === "") return "";
  if (trimmed === "true") return true;
  if (trimmed === "false") return false;
  if (trimmed === "null") return null;
  if (NUMBER_TEXT.test(trimmed)) return Number(trimmed);
  if ((trimmed.startsWith("{") && trimmed.endsWith("}")) || (trimmed.startsWith("[") && trimmed.endsWith("]"))) {
    try {
      return JSON.parse(trimmed) as unknown;
    } catch {
      // Not JSON after all: taken as text.
    }
  }
  return text;
}

function usableRows(rows: readonly ParamCondition[]): ParamCondition[] {
  const usable = rows.filter(
    (row) => Number.isInteger(row.index) && row.index >= 0 && row.index <= MAX_PARAMETER_INDEX,
  );
  // Stable: rows of one index keep their order, so the last one wins.
  return usable.sort((a, b) => a.index - b.index);
}

export function buildReplacementParameters(rows: readonly ParamCondition[]): unknown[] {
  return replacementCommand(0, rows).parameters;
}

/** A command to put in place of the found ones. */
export interface ReplacementCommand {
  code: number;
  parameters: unknown[];
  /** The typed text of positions whose text was read as a number, true, false or null. */
  typedTexts?: (string | undefined)[];
}

function readAsScalar(value: unknown): boolean {
  return value === null || typeof value === "number" || typeof value === "boolean";
}

export function replacementCommand(code: number, rows: readonly ParamCondition[]): ReplacementCommand {
  const sorted = usableRows(rows);
  if (sorted.length === 0) return { code, parameters: [] };
  const length = sorted[sorted.length - 1].index + 1;
  const parameters: unknown[] = new Array<unknown>(length).fill(0);
  const typedTexts: (string | undefined)[] = new Array<string | undefined>(length).fill(undefined);
  for (const row of sorted) {
    const text = typeof row.value === "string" ? row.value : String(row.value ?? "");
    const value = parseParameterValue(text);
    parameters[row.index] = value;
    typedTexts[row.index] = readAsScalar(value) ? text : undefined;
  }
  return typedTexts.some((text) => text !== undefined) ? { code, parameters, typedTexts } : { code, parameters };
}

/** Rows for a list of values: lists and mappings as JSON text, everything else as its text. */
export function parameterRows(values: readonly unknown[]): ParamCondition[] {
  return values.map((value, index) => ({
    index,
    value: value !== null && typeof value === "object" ? JSON.stringify(value) : String(value),
  }));
}
