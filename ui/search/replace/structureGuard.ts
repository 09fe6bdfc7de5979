// Whether one line of a command list may become a command of another code without breaking what
// the engine's interpreter reads around it. Replacement is always one command for one, so a line
// that is part of a larger unit, and a code that needs lines of its own, are refused.
import type { EngineType } from "../../foundation/model/engineType";
import {
  BLOCK_RULES,
  STRUCTURAL_CODES,
  analyzeCommandList,
  checkCommandList,
  isContinuationCode,
} from "../../events/commandModel";

export type StructureRefusal =
  /** The line continues, branches, closes or ends something: it is no command of its own. */
  | "partOfUnit"
  /** The command has continuation lines or deeper lines below it. */
  | "hasOwnLines"
  /** The new code opens a block, or is a line that only stands inside one or after another command. */
  | "needsOwnLines"
  /** The list would have more faults than before. */
  | "breaksList";

const OWN_ROLES = new Set(["statement", "stray"]);

function isStructuralCode(code: number, engineType: EngineType): boolean {
  return code === 0 || STRUCTURAL_CODES.has(code) || isContinuationCode(code, engineType);
}

/**
 * Why the line at `index` may not become `code` with `parameters`, or undefined when it may. A
 * line that keeps its code is never refused.
 */
export function structureRefusal(
  list: readonly unknown[],
  index: number,
  code: number,
  parameters: readonly unknown[],
  engineType: EngineType,
): StructureRefusal | undefined {
  const analysis = analyzeCommandList(list, engineType);
  const oldCode = analysis.codes[index];
  if (oldCode === code) return undefined;
  if (!OWN_ROLES.has(analysis.roles[index]) || isStructuralCode(oldCode, engineType)) return "partOfUnit";
  const next = index + 1;
  if (analysis.unitEnd[index] > index || (next < analysis.length && analysis.indents[next] > analysis.indents[index]))
    return "hasOwnLines";
  if (isStructuralCode(code, engineType) || BLOCK_RULES.has(code)) return "needsOwnLines";
  const replaced = [...list];
  replaced[index] = { c: code, i: analysis.indents[index], p: parameters };
  if (checkCommandList(replaced, engineType).length > analysis.faults.length) return "breaksList";
  return undefined;
}
