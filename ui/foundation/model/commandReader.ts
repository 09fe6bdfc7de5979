// Reading a plain event or move command as files hold it: the short keys (c, i, p) or the long
// ones (code, indent, parameters), since files can be edited by hand. A key counts as given when it
// is present, whatever its value.
import { isRecord } from "./plainRecord";

export const CODE_KEYS = ["c", "code"] as const;
const INDENT_KEYS = ["i", "indent"] as const;
export const PARAMETER_KEYS = ["p", "parameters"] as const;

/**
 * Which key form is read first: the page writes event commands with the short keys and move
 * commands with the long ones, as the engines' classes name them.
 */
export type KeyForm = "short" | "long";

/** A command's code, indent and parameters as given; undefined where the command has none. */
export interface CommandParts {
  code: unknown;
  indent: unknown;
  parameters: unknown;
}

/** The keys a part is read under, the first form first. */
export function keysOf(keys: readonly [string, string], first: KeyForm = "short"): readonly string[] {
  return first === "short" ? keys : [keys[1], keys[0]];
}

// The searches read every command of a project: no list is made for a key read.
function given(command: Record<string, unknown>, keys: readonly [string, string], first: KeyForm): unknown {
  const [one, other] = first === "short" ? keys : [keys[1], keys[0]];
  if (one in command) return command[one];
  return other in command ? command[other] : undefined;
}

export function readCommand(value: unknown, first: KeyForm = "short"): CommandParts {
  if (!isRecord(value)) return { code: undefined, indent: undefined, parameters: undefined };
  return {
    code: given(value, CODE_KEYS, first),
    indent: given(value, INDENT_KEYS, first),
    parameters: given(value, PARAMETER_KEYS, first),
  };
}

/** The code of a plain event or move command, or undefined when the value has none. */
export function commandCode(value: unknown, first: KeyForm = "short"): unknown {
  return isRecord(value) ? given(value, CODE_KEYS, first) : undefined;
}

/** A command's parameters: the first key form that holds a list, else none. */
export function commandParameters(value: unknown, first: KeyForm = "short"): readonly unknown[] {
  if (!isRecord(value)) return [];
  const one = value[first === "short" ? "p" : "parameters"];
  if (Array.isArray(one)) return one;
  const other = value[first === "short" ? "parameters" : "p"];
  return Array.isArray(other) ? other : [];
}
