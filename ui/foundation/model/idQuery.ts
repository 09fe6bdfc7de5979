// How every id filter reads its text: "5", "#5", "0005" and "#0005" each find id 5. A part of an
// id finds every id that holds it, as the list writes its ids ("12" finds 12, 112 and 120).

/** The digits a filter text asks for: trimmed, without one leading "#"; null when it holds others. */
function idQueryDigits(text: string): string | null {
  const trimmed = text.trim();
  const digits = trimmed.startsWith("#") ? trimmed.slice(1) : trimmed;
  return /^\d+$/.test(digits) ? digits : null;
}

/**
 * Whether the id answers the filter text: its decimal text holds the digits, or the id padded with
 * zeros as the list shows it (`width` digits, or as many as the filter has) does.
 */
export function matchesIdQuery(id: number, text: string, width = 0): boolean {
  const digits = idQueryDigits(text);
  if (digits === null) return false;
  const decimal = String(id);
  return decimal.includes(digits) || decimal.padStart(Math.max(width, digits.length), "0").includes(digits);
}
