// The host rejects with plain text; the page, the bridge and the workers turn anything else into text
// the same way.

/** The host rejects with plain text; anything else is turned into text. */
export function errorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (error instanceof Error) return error.message;
  return String(error);
}
