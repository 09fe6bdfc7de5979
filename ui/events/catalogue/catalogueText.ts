// Catalogue texts read often (command names, summary templates) are cached per language: looking
// a key up through the catalogue library costs microseconds, and a long command list reads
// thousands of them at once.
import { i18n } from "../../foundation/page/i18n";

let cachedLanguage: string | undefined;
let cachedTexts = new Map<string, string>();

function forgetTexts(): void {
  cachedLanguage = undefined;
  cachedTexts = new Map();
}

// A bundle added or removed after start-up changes texts without a language switch.
i18n.store?.on("added", forgetTexts);
i18n.store?.on("removed", forgetTexts);

/** The active catalogue's text of a key, unfilled; the English text when the key is missing. */
export function catalogueText(key: string, english: string): string {
  if (i18n.language !== cachedLanguage) {
    forgetTexts();
    cachedLanguage = i18n.language;
  }
  let text = cachedTexts.get(key);
  if (text === undefined) {
    const found = i18n.t(key, { defaultValue: english, skipInterpolation: true });
    text = typeof found === "string" ? found : english;
    cachedTexts.set(key, text);
  }
  return text;
}

export type PlaceholderValues = Readonly<Record<string, string | number>>;

/** Fills `{{name}}` placeholders; one without a value stays as written, as the catalogue does. */
export function fillPlaceholders(template: string, values: PlaceholderValues): string {
  if (!template.includes("{{")) return template;
  return template.replace(/\{\{\s*(\w+)\s*\}\}/g, (whole, name: string) => {
    return Object.hasOwn(values, name) ? String(values[name]) : whole;
  });
}

/** A catalogue text with its placeholders filled. */
export function catalogueFormat(key: string, english: string, values: PlaceholderValues = {}): string {
  return fillPlaceholders(catalogueText(key, english), values);
}
