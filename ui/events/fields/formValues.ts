// How forms read what was typed and what a parameter holds. Parameters come from project files
// and may hold any kind; a form shows what it finds and writes only what the user changes.
import { show } from "../summaries/summaryValues";

export { or, orElse } from "../summaries/summaryValues";

/** The typed text read as a decimal integer; undefined when nothing readable was typed. */
export function readInteger(text: string): number | undefined {
  const n = Number.parseInt(text.trim(), 10);
  return Number.isFinite(n) ? n : undefined;
}

/** "integer or D": D when nothing readable was typed or it reads as 0. */
export function integerOr(text: string, fallback: number): number {
  const n = readInteger(text);
  return n === undefined || n === 0 ? fallback : n;
}

/** A parameter that holds a finite number, else the fallback. */
export function numberOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/** A parameter as a field shows it: numbers and texts as they are, anything else as compact JSON. */
export function fieldText(value: unknown): string {
  if (value === undefined || value === null) return "";
  return typeof value === "string" ? value : show(value);
}

/** The value with position k replaced, in a new list (missing positions before it become null). */
export function withParameter(list: readonly unknown[], k: number, value: unknown): unknown[] {
  const out = [...list];
  while (out.length < k) out.push(null);
  out[k] = value;
  return out;
}
