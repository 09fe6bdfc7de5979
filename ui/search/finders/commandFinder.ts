// Event commands by code, narrowed by conditions on their parameters.
//
//   findCommandUsages(index, code, filter, describe) → SearchResult[]
//   matchesCommandFilter(command, code, filter?)     → boolean
//   matchesParamCondition(value, conditionText)      → boolean
//   containsText(value, lowerCaseText)               → boolean
//
// The user's text is compared as text, never turned into a pattern. Nested values are walked with
// a stack and a record of what was seen, so shared or cyclic values from YAML aliases and very
// deep nesting cannot hang or overflow.
import { codeOf, isRecord, parametersOf } from "../indexing/plainValues";
import type { SearchIndex } from "../indexing/searchIndex";
import { pagesOfIndex, type DescribeCommand } from "../results/resultFields";
import type { SearchResult } from "../results/searchResult";
import { codeFilter } from "../indexing/listCodes";
import { commonEventCommandHits, pageCommandHits, type CommandScan } from "./usageFinders";

export interface ParamCondition {
  /** Parameter position. */
  index: number;
  /** The text the user typed. */
  value: string;
}

export interface CommandFilter {
  paramConditions?: readonly ParamCondition[];
}

const NULL_WORDS = new Set(["null", "nil", "undefined"]);

/** Texts, numbers and booleans contain `lowerText` in their lower-case text; lists and mappings through any value. */
export function containsText(value: unknown, lowerText: string): boolean {
  const stack: unknown[] = [value];
  const seen = new Set<object>();
  while (stack.length > 0) {
    const item = stack.pop();
    if (item === null || item === undefined) continue;
    if (typeof item === "string") {
      if (item.toLowerCase().includes(lowerText)) return true;
    } else if (typeof item === "number" || typeof item === "boolean") {
      if (String(item).toLowerCase().includes(lowerText)) return true;
    } else if (typeof item === "object") {
      if (seen.has(item)) continue;
      seen.add(item);
      for (const child of Array.isArray(item) ? item : Object.values(item)) stack.push(child);
    }
  }
  return false;
}

function textOfValue(value: unknown): string {
  try {
    return String(value);
  } catch {
    return "";
  }
}

interface ConditionText {
  text: string;
  lower: string;
  number: number;
}

function scalarMatches(x: unknown, t: ConditionText): boolean {
  if (x === null || x === undefined) return NULL_WORDS.has(t.lower);
  if (typeof x === "number") return Number.isNaN(t.number) ? String(x) === t.text : x === t.number;
  if (typeof x === "boolean") {
    if (t.lower === "true" || t.lower === "1") return x;
    if (t.lower === "false" || t.lower === "0") return !x;
    return String(x) === t.lower;
  }
  if (typeof x === "string") return x.toLowerCase().includes(t.lower);
  if (isRecord(x)) return containsText(x, t.lower);
  return textOfValue(x).toLowerCase() === t.lower;
}

type ValueTest = (value: unknown) => boolean;

/** The test of one condition text, read once for all the values it is tried on. */
function conditionTest(condition: string): ValueTest {
  const text = condition.trim();
  if (text === "") return () => true;
  const t: ConditionText = { text, lower: text.toLowerCase(), number: Number(text) };
  return (value) => {
    if (!Array.isArray(value)) return scalarMatches(value, t);
    const stack: unknown[] = [value];
    const seen = new Set<object>();
    while (stack.length > 0) {
      const x = stack.pop();
      if (Array.isArray(x)) {
        if (seen.has(x)) continue;
        seen.add(x);
        // Holes count as absent items.
        for (let i = x.length - 1; i >= 0; i--) stack.push(x[i]);
      } else if (scalarMatches(x, t)) {
        return true;
      }
    }
    return false;
  };
}

/** Whether a parameter value satisfies the condition text typed for it. */
export function matchesParamCondition(value: unknown, condition: string): boolean {
  return conditionTest(condition)(value);
}

function commandTest(code: number, filter?: CommandFilter | null): (command: unknown) => boolean {
  const conditions = (filter?.paramConditions ?? []).map((condition) => ({
    index: condition.index,
    test: conditionTest(condition.value),
  }));
  return (command) => {
    if (codeOf(command) !== code) return false;
    if (conditions.length === 0) return true;
    const parameters = parametersOf(command);
    return conditions.every((condition) => condition.test(parameters[condition.index]));
  };
}

export function matchesCommandFilter(command: unknown, code: number, filter?: CommandFilter | null): boolean {
  return commandTest(code, filter)(command);
}

export function findCommandUsages(
  index: SearchIndex,
  code: number,
  filter: CommandFilter | null | undefined,
  describe: DescribeCommand,
): SearchResult[] {
  const test: CommandScan = { codes: codeFilter([code]), test: commandTest(code, filter) };
  const hits: SearchResult[] = [];
  for (const place of pagesOfIndex(index)) hits.push(...pageCommandHits(place, test, "cmd", describe));
  for (const commonEvent of index.commonEvents)
    hits.push(...commonEventCommandHits(commonEvent, test, "cmd", describe));
  return hits;
}
