// How a stored value of any kind shows in a control (a value of an unexpected kind shows as the
// control's default until the user changes it).

/** A text field's text: texts as they are, numbers and booleans as text, anything else empty. */
export function shownText(value: unknown): string {
  if (typeof value === "string") return value;
  if (typeof value === "number" || typeof value === "boolean") return String(value);
  return "";
}

/** A drop-down's value: the stored value when there is one, else the default. */
export function shownChoice(value: unknown, fallback: number): string | number {
  if (value === undefined || value === null) return fallback;
  if (typeof value === "number" || typeof value === "string" || typeof value === "boolean") return String(value);
  return JSON.stringify(value);
}
