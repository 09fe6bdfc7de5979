// How every number field reads what the user typed.

/**
 * A number stays as it is; text is read as a decimal integer the lenient way (blanks, a sign, then
 * digits up to the first other character: "12abc" gives 12, "3.9" gives 3). No digits gives the
 * fallback. Nothing is clamped.
 */
export function parseIntOr(value: unknown, fallback = 0): number {
  if (typeof value === "number") return value;
  const parsed = Number.parseInt(String(value ?? ""), 10);
  return Number.isNaN(parsed) ? fallback : parsed;
}

/**
 * The integer a typed text writes, or null when it must not be written: beyond the safe integer
 * range (it would be stored imprecisely or in exponent form, which reads back as a float).
 * A typed -0 writes 0, the integer the user meant.
 */
export function typedInteger(text: unknown, fallback: number): number | null {
  const value = parseIntOr(text, fallback);
  if (!Number.isSafeInteger(value)) return null;
  return value === 0 ? 0 : value;
}

/** What a number field shows: the stored value when it is a number or text, else the default. */
export function shownNumber(value: unknown, fallback: number): number | string {
  if (typeof value === "number" && Number.isFinite(value)) return value;
  if (typeof value === "string") return value;
  return fallback;
}
