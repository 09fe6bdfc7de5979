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

/** A template cut at its placeholders: texts, each but the last followed by a placeholder. */
interface CutTemplate {
  texts: string[];
  placeholders: { whole: string; name: string }[];
}

// A search describes tens of thousands of commands with a few dozen templates: each is cut once.
const MOST_CUT_TEMPLATES = 1000;
const cutTemplates = new Map<string, CutTemplate>();

function cutTemplate(template: string): CutTemplate {
  let cut = cutTemplates.get(template);
  if (cut) return cut;
  cut = { texts: [], placeholders: [] };
  let from = 0;
  for (const found of template.matchAll(/\{\{\s*(\w+)\s*\}\}/g)) {
    cut.texts.push(template.slice(from, found.index));
    cut.placeholders.push({ whole: found[0], name: found[1] });
    from = found.index + found[0].length;
  }
  cut.texts.push(template.slice(from));
  if (cutTemplates.size >= MOST_CUT_TEMPLATES) cutTemplates.clear();
  cutTemplates.set(template, cut);
  return cut;
}

/** Fills `{{name}}` placeholders; one without a value stays as written, as the catalogue does. */
export function fillPlaceholders(template: string, values: PlaceholderValues): string {
  if (!template.includes("{{")) return template;
  const { texts, placeholders } = cutTemplate(template);
  let text = texts[0];
  for (let i = 0; i < placeholders.length; i++) {
    const { whole, name } = placeholders[i];
    text += (Object.hasOwn(values, name) ? String(values[name]) : whole) + texts[i + 1];
  }
  return text;
}

/** A catalogue text with its placeholders filled. */
export function catalogueFormat(key: string, english: string, values: PlaceholderValues = {}): string {
  return fillPlaceholders(catalogueText(key, english), values);
}
