// The command list's operations on units, so that every result is a list the engine reads as
// meant: an opener goes with its block, a command with its continuation lines; branch, closing,
// body-end and route lines never go alone; a unit moving into or out of a body takes its indent.
// Text, comment, script and shop lines still go one by one, within their run.
//
// Each operation takes a list in the short form ending with the end command (normalizeCommandList)
// and answers a new list, or undefined when the operation does not apply at that line. Moves,
// copies and deletions that would add a fault to a broken list are refused.
import { isRecord, type EngineType } from "../../foundation/model";
import { copyPlain, lineIndent, readLine, withIndent, type EventCommand } from "./commandLines";
import { commandWithStructure, missingBranches, routeLines } from "./commandStructure";
import { analyzeCommandList, type ListAnalysis } from "./listStructure";
import { ROUTE_LINE_CODES, isRouteCommand } from "./structureTables";

export interface LineActions {
  edit: boolean;
  insertAbove: boolean;
  duplicate: boolean;
  moveUp: boolean;
  moveDown: boolean;
  remove: boolean;
}

type Span = readonly [start: number, end: number];

/** Where a unit goes: before `position` of the list as it is, its indents changed by `delta`. */
interface Target {
  position: number;
  delta: number;
}

/** A continuation line that goes on its own (text, comment, script, shop goods; not route steps). */
function isLoneLine(a: ListAnalysis, k: number): boolean {
  return a.roles[k] === "continuation" && !ROUTE_LINE_CODES.has(a.codes[k]);
}

function isEnd(a: ListAnalysis, k: number): boolean {
  return k >= a.length - 1;
}

/** The lines that move, copy and go with the line at k. */
function unitOf(a: ListAnalysis, k: number): Span | undefined {
  if (k < 0 || isEnd(a, k)) return undefined;
  if (a.roles[k] === "statement") return [k, a.unitEnd[k]];
  if (isLoneLine(a, k)) return [k, k];
  return undefined;
}

function sameRun(a: ListAnalysis, k: number, j: number): boolean {
  return (
    j >= 0 &&
    j < a.length &&
    isLoneLine(a, j) &&
    a.codes[j] === a.codes[k] &&
    a.indents[j] === a.indents[k] &&
    a.unitStart[j] === a.unitStart[k]
  );
}

function moveUpTarget(a: ListAnalysis, [s]: Span): Target | undefined {
  if (isLoneLine(a, s)) return sameRun(a, s, s - 1) ? { position: s - 1, delta: 0 } : undefined;
  const above = s - 1;
  if (above < 0) return undefined;
  const d = a.indents[s];
  const role = a.roles[above];
  if (role === "close" && a.indents[above] === d) {
    // Into the last body of the block above; over it when that has none.
    const block = a.blocks.get(a.unitStart[above]);
    const lastEnd = block?.wellFormed ? block.bodyEnds[block.bodyEnds.length - 1] : undefined;
    if (lastEnd !== undefined && lastEnd >= 0) return { position: lastEnd, delta: 1 };
    return { position: a.unitStart[above], delta: 0 };
  }
  if ((role === "statement" || role === "continuation") && a.indents[above] === d) {
    return { position: a.unitStart[above], delta: 0 };
  }
  const block = a.blocks.get(a.unitStart[above]);
  if (block && a.indents[above] === d - 1 && (role === "branch" || above === block.opener)) {
    // Out of the first body above its opener; from a later body to the end of the one before.
    const h = block.headers.indexOf(above);
    if (h <= 0) return { position: block.opener, delta: -1 };
    const previousEnd = block.bodyEnds[h - 1];
    return previousEnd >= 0 ? { position: previousEnd, delta: 0 } : undefined;
  }
  return undefined;
}

function moveDownTarget(a: ListAnalysis, [s, e]: Span): Target | undefined {
  if (isLoneLine(a, s)) return sameRun(a, s, s + 1) ? { position: s + 2, delta: 0 } : undefined;
  const below = e + 1;
  if (isEnd(a, below)) return undefined;
  const d = a.indents[s];
  const role = a.roles[below];
  if (role === "statement" && a.indents[below] === d) {
    // Into the first body of the block below; over it when that has none.
    const block = a.blocks.get(below);
    if (block?.wellFormed && block.headers.length > 0) return { position: block.headers[0] + 1, delta: 1 };
    return { position: a.unitEnd[below] + 1, delta: 0 };
  }
  if (role === "bodyEnd" && a.indents[below] === d) {
    // Out of the body: to the top of the next body, or past the block's closing line.
    const next = below + 1;
    if (next < a.length && a.unitStart[next] === a.unitStart[below]) {
      if (a.roles[next] === "branch") return { position: next + 1, delta: 0 };
      if (a.roles[next] === "close") return { position: next + 1, delta: -1 };
    }
  }
  return undefined;
}

// One shared object per combination, so that a row whose actions did not change is not drawn again.
const ACTION_SETS = new Map<number, LineActions>();

function actionSet(actions: LineActions): LineActions {
  const bits = Object.values(actions).reduce((n: number, on, k) => (on ? n | (1 << k) : n), 0);
  let shared = ACTION_SETS.get(bits);
  if (!shared) ACTION_SETS.set(bits, (shared = Object.freeze(actions)));
  return shared;
}

/** What the line at k allows. */
export function lineActions(a: ListAnalysis, k: number): LineActions {
  const real = k >= 0 && !isEnd(a, k);
  const unit = unitOf(a, k);
  return actionSet({
    edit: real,
    insertAbove: real,
    duplicate: unit !== undefined,
    moveUp: unit !== undefined && moveUpTarget(a, unit) !== undefined,
    moveDown: unit !== undefined && moveDownTarget(a, unit) !== undefined,
    remove: unit !== undefined || (real && a.roles[k] === "stray"),
  });
}

function relocate(lines: readonly EventCommand[], [s, e]: Span, { position, delta }: Target): EventCommand[] {
  const unit = lines.slice(s, e + 1).map((line) => (delta === 0 ? line : withIndent(line, lineIndent(line) + delta)));
  const rest = [...lines.slice(0, s), ...lines.slice(e + 1)];
  rest.splice(position > e ? position - unit.length : position, 0, ...unit);
  return rest;
}

/** The result, unless it has more faults than the list it came from. */
function guarded(
  before: ListAnalysis,
  after: EventCommand[],
  engineType?: EngineType | null,
): EventCommand[] | undefined {
  return analyzeCommandList(after, engineType).faults.length > before.faults.length ? undefined : after;
}

export function moveLine(
  lines: readonly EventCommand[],
  index: number,
  direction: "up" | "down",
  engineType?: EngineType | null,
  analysis = analyzeCommandList(lines, engineType),
): EventCommand[] | undefined {
  const unit = unitOf(analysis, index);
  if (!unit) return undefined;
  const target = direction === "up" ? moveUpTarget(analysis, unit) : moveDownTarget(analysis, unit);
  return target ? guarded(analysis, relocate(lines, unit, target), engineType) : undefined;
}

export function duplicateLine(
  lines: readonly EventCommand[],
  index: number,
  engineType?: EngineType | null,
  analysis = analyzeCommandList(lines, engineType),
): EventCommand[] | undefined {
  const unit = unitOf(analysis, index);
  if (!unit) return undefined;
  const [s, e] = unit;
  const copy = lines.slice(s, e + 1).map(copyPlain);
  return guarded(analysis, [...lines.slice(0, e + 1), ...copy, ...lines.slice(e + 1)], engineType);
}

export function deleteLine(
  lines: readonly EventCommand[],
  index: number,
  engineType?: EngineType | null,
  analysis = analyzeCommandList(lines, engineType),
): EventCommand[] | undefined {
  if (!lineActions(analysis, index).remove) return undefined;
  const [s, e] = unitOf(analysis, index) ?? [index, index];
  const out = [...lines.slice(0, s), ...lines.slice(e + 1)];
  return guarded(analysis, out, engineType);
}

/** Where a command inserted "above" line k goes, and the indent it takes there. */
function insertionPoint(a: ListAnalysis, k: number): { position: number; indent: number } {
  const at = Math.max(0, Math.min(k, a.length - 1));
  const role = a.roles[at];
  if (role === "continuation") return { position: a.unitStart[at], indent: a.indents[a.unitStart[at]] };
  if (role === "branch" || role === "close") {
    // At the end of the body before the line; above the block when no body comes before it.
    const before = at - 1;
    if (a.roles[before] === "bodyEnd" && a.unitStart[before] === a.unitStart[at])
      return { position: before, indent: a.indents[before] };
    return { position: a.unitStart[at], indent: a.indents[a.unitStart[at]] };
  }
  return { position: at, indent: at < a.length ? a.indents[at] : 0 };
}

/** Inserts a command with its structure above line `position` (the end command's position appends). */
export function insertCommand(
  lines: readonly EventCommand[],
  position: number,
  command: EventCommand,
  engineType?: EngineType | null,
  analysis = analyzeCommandList(lines, engineType),
): EventCommand[] {
  const point = insertionPoint(analysis, position);
  const given = readLine(command);
  const own = lineIndent(given) === 0 ? point.indent : lineIndent(given);
  const added = commandWithStructure({ ...given, i: own }, engineType);
  return [...lines.slice(0, point.position), ...added, ...lines.slice(point.position)];
}

function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (Array.isArray(a) && Array.isArray(b)) return a.length === b.length && a.every((item, i) => sameValue(item, b[i]));
  if (isRecord(a) && isRecord(b)) {
    const keys = Object.keys(a);
    return keys.length === Object.keys(b).length && keys.every((key) => key in b && sameValue(a[key], b[key]));
  }
  return Number.isNaN(a) && Number.isNaN(b);
}

function parameterAt(line: EventCommand, index: number): unknown {
  return Array.isArray(line.p) ? line.p[index] : undefined;
}

/**
 * Replaces line k with the edited command. A Set Movement Route whose route changed gets new
 * route lines; Show Choices and Battle Processing get the branches their parameters now call for.
 */
export function editLine(
  lines: readonly EventCommand[],
  index: number,
  command: EventCommand,
  engineType?: EngineType | null,
  analysis = analyzeCommandList(lines, engineType),
): EventCommand[] {
  if (index < 0 || index >= lines.length) return [...lines];
  const edited = readLine(command);
  const out = [...lines];
  out[index] = edited;
  if (analysis.roles[index] !== "statement") return out;
  const code = edited.c;
  if (
    typeof code === "number" &&
    isRouteCommand(code, engineType) &&
    !sameValue(parameterAt(lines[index], 1), parameterAt(edited, 1))
  ) {
    const end = analysis.unitEnd[index];
    out.splice(index + 1, end - index, ...routeLines(edited, engineType));
    return out;
  }
  const additions = missingBranches(out, index, analysis.blocks.get(index), engineType);
  for (let j = additions.length - 1; j >= 0; j--) out.splice(additions[j][0], 0, ...additions[j][1]);
  return out;
}
