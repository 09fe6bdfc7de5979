// Reading event data as the YAML files hold it: commands with short keys (c, i, p) or long ones
// (code, indent, parameters), and values of any shape, since files can be edited by hand.
import { commandCode, commandParameters, readCommand } from "../../foundation/model/commandReader";
import { isRecord, type PlainRecord } from "../../foundation/model/plainRecord";

export { isRecord };

/** The code of an event command: `c`, or `code` when `c` is absent. */
export const codeOf: (command: unknown) => unknown = commandCode;

/** The parameters of an event command: `p`, else `parameters`, else none. */
export function parametersOf(command: unknown): readonly unknown[] {
  return commandParameters(command);
}

export function indentOf(command: unknown): unknown {
  const { indent } = readCommand(command);
  return indent === undefined ? 0 : indent;
}

/** A move command's code: `code`, else `c` (the engine's class uses the long keys). */
export function stepCodeOf(step: unknown): unknown {
  return commandCode(step, "long");
}

export function stepParametersOf(step: unknown): readonly unknown[] {
  return commandParameters(step, "long");
}

/** The command list of a page or common event, when it is a list. */
export function listOf(holder: unknown): readonly unknown[] {
  return isRecord(holder) && Array.isArray(holder.list) ? holder.list : [];
}

export function pagesOf(event: PlainRecord): readonly unknown[] {
  return Array.isArray(event.pages) ? event.pages : [];
}

export function isWholeNumber(value: unknown): value is number {
  return typeof value === "number" && Number.isSafeInteger(value);
}

export function textOr(value: unknown, fallback: string): string {
  return typeof value === "string" ? value : fallback;
}

export function numberOr(value: unknown, fallback: number): number {
  return typeof value === "number" && !Number.isNaN(value) ? value : fallback;
}
