// Where a replacement finds the entries of a file for its excerpt (fileExcerpt.ts): the file's
// values as the host read them, placed in its text from the text's lines alone, at a fraction of
// reading the text as values here; or, where the host's values are not at hand or do not fit the
// places, the text read as values after all.
//
//   const entries = entriesOf(file, text, entry);   // entry: the host's answer for the file, if any
//   entries.plain, entries.spans                    // (spans undefined: no excerpt can be made)
import type { ValueEntry } from "../../foundation/host/values/hostValues";
import { plainOfEntry } from "../../foundation/host/values/hostValues";
import { entrySpansOf, spansFitValue } from "../../foundation/yaml/yamlEntrySpans";
import type { EntrySpan } from "../../foundation/yaml/yamlValueReader";
import { MAP_LEFT_OUT } from "../indexing/mapFields";
import { parsePlain } from "../indexing/parsePlain";
import { COMMON_EVENT_SPANS, MAP_SPANS } from "./fileExcerpt";
import { COMMON_EVENTS } from "./fileChange";

export interface FileEntries {
  plain: unknown;
  spans?: EntrySpan[];
}

/** What the host leaves out of the file's values for a replacement. */
export const leftOutOf = (file: string): string[] => (file === COMMON_EVENTS ? [] : MAP_LEFT_OUT);

/** The file's values and the places of its entries; undefined when the text cannot be read as values. */
export function entriesOf(file: string, text: string, entry?: ValueEntry): FileEntries | undefined {
  const plan = file === COMMON_EVENTS ? COMMON_EVENT_SPANS : MAP_SPANS;
  // The host's reading stands where it has no aliases: the page bounds those by its own rules.
  if (entry && ("value" in entry || "plain" in entry) && !entry.aliased) {
    const spans = entrySpansOf(text, plan);
    const { plain } = plainOfEntry(entry);
    if (spans && spansFitValue(spans, plain, plan, leftOutOf(file))) return { plain, spans };
  }
  const parsed = parsePlain(text, plan);
  return parsed.error !== undefined ? undefined : { plain: parsed.plain, spans: parsed.spans };
}
