// Event-command lines as the editors hold them: {c, i, p}, the list ending with the end command.
// Files may write the long keys (code, indent, parameters); every reader here takes both.
import { commandCode, commandParameters, readCommand } from "../../foundation/model/commandReader";
import { isRecord } from "../../foundation/model/plainRecord";

/** One line of a command list in memory. Values are kept as the file gave them. */
export interface EventCommand {
  c: unknown;
  i: unknown;
  p: unknown;
}

/** The line's code as a number; NaN for a code that is none (a text, a missing key). */
export function lineCode(line: unknown): number {
  const code = commandCode(line);
  return typeof code === "number" ? code : Number.NaN;
}

/** The line's indent; 0 when missing or not a whole number from 0. */
export function lineIndent(line: unknown): number {
  const { indent } = readCommand(line);
  return typeof indent === "number" && Number.isInteger(indent) && indent >= 0 ? indent : 0;
}

export function lineParameters(line: unknown): readonly unknown[] {
  return commandParameters(line);
}

function endCommand(): EventCommand {
  return { i: 0, c: 0, p: [] };
}

/**
 * An item of a given list in the short form; other keys are dropped. An item that is in that form
 * already is the line itself, so that a list handed back after a change keeps its other lines.
 */
export function readLine(item: unknown): EventCommand {
  if (!isRecord(item)) return { c: 0, i: 0, p: [] };
  if ("c" in item && "i" in item && "p" in item && Object.keys(item).length === 3)
    return item as unknown as EventCommand;
  const { code, indent, parameters } = readCommand(item);
  return {
    c: code === undefined ? 0 : code,
    i: indent === undefined ? 0 : indent,
    p: parameters === undefined ? [] : parameters,
  };
}

/** The list in the short form, ending with the end command (appended when the last line has another code). */
export function normalizeCommandList(list: unknown): EventCommand[] {
  const items = Array.isArray(list) ? list : [];
  const lines = items.map(readLine);
  if (lines.length === 0 || lineCode(lines[lines.length - 1]) !== 0) lines.push(endCommand());
  return lines;
}

/** A deep copy of a plain value (duplicated lines must share nothing with their originals). */
export function copyPlain<T>(value: T): T {
  if (Array.isArray(value)) return value.map(copyPlain) as T;
  if (isRecord(value)) {
    const out: Record<string, unknown> = {};
    for (const key of Object.keys(value)) out[key] = copyPlain(value[key]);
    return out as T;
  }
  return value;
}

export function withIndent(line: EventCommand, indent: number): EventCommand {
  return { c: line.c, i: indent, p: line.p };
}
