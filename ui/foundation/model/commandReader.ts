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

function given(command: Record<string, unknown>, keys: readonly [string, string], first: KeyForm): unknown {
  for (const key of keysOf(keys, first)) if (key in command) return command[key];
  return undefined;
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
  return readCommand(value, first).code;
}

/** A command's parameters: the first key form that holds a list, else none. */
export function commandParameters(value: unknown, first: KeyForm = "short"): readonly unknown[] {
  if (!isRecord(value)) return [];
  for (const key of keysOf(PARAMETER_KEYS, first)) {
    const parameters = value[key];
    if (Array.isArray(parameters)) return parameters;
  }
  return [];
}
