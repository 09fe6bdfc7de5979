// The generic parameter list edits each parameter in its own kind: a text stays a text whatever
// is typed, a number is read from a number field, a boolean is a check box, a list or mapping is
// edited as JSON and stored parsed. A Symbol is a text here; the merge keeps it a Symbol.
import { isRecord } from "../../foundation/model";

export type ParameterValueKind = "text" | "number" | "boolean" | "list" | "mapping" | "null";

export const PARAMETER_VALUE_KINDS: readonly ParameterValueKind[] = [
  "text",
  "number",
  "boolean",
  "list",
  "mapping",
  "null",
];

export type ParameterError = "expectedNumber" | "expectedJsonList" | "expectedJsonMapping";

export type ReadParameter = { ok: true; value: unknown } | { ok: false; error: ParameterError };

export function kindOfValue(value: unknown): ParameterValueKind {
  if (typeof value === "string") return "text";
  if (typeof value === "number" || typeof value === "bigint") return "number";
  if (typeof value === "boolean") return "boolean";
  if (Array.isArray(value)) return "list";
  if (isRecord(value)) return "mapping";
  return "null";
}

/** The text a field of this kind starts with for a value. */
export function parameterText(value: unknown, kind: ParameterValueKind = kindOfValue(value)): string {
  switch (kind) {
    case "text":
      return typeof value === "string" ? value : "";
    case "number":
    case "boolean":
      return kindOfValue(value) === kind ? String(value) : kind === "boolean" ? "false" : "";
    case "list":
    case "mapping":
      return kindOfValue(value) === kind ? JSON.stringify(value) : kind === "list" ? "[]" : "{}";
    default:
      return "";
  }
}

/** What a field of this kind stores for the typed text, or why it cannot. */
export function readParameter(kind: ParameterValueKind, text: string): ReadParameter {
  switch (kind) {
    case "text":
      return { ok: true, value: text };
    case "number": {
      const trimmed = text.trim();
      const value = Number(trimmed);
      return trimmed !== "" && Number.isFinite(value) ? { ok: true, value } : { ok: false, error: "expectedNumber" };
    }
    case "boolean":
      return { ok: true, value: text === "true" };
    case "list":
    case "mapping": {
      const error: ParameterError = kind === "list" ? "expectedJsonList" : "expectedJsonMapping";
      try {
        const value: unknown = JSON.parse(text);
        return kindOfValue(value) === kind ? { ok: true, value } : { ok: false, error };
      } catch {
        return { ok: false, error };
      }
    }
    default:
      return { ok: true, value: null };
  }
}
