// A file's YAML text as plain values, or why it cannot be read as such. Shared by the loader and
// its parsing workers, so that both read a file the same way; it takes only the YAML reader of the
// foundation, which keeps the workers small.
import { isScalar } from "yaml";
import { readYamlText } from "../../foundation/yamlDocument";
import { isRecord } from "./plainValues";

export type Parsed = { plain: unknown; error?: undefined } | { error: string };

export function parsePlain(text: string): Parsed {
  const { doc, plain } = readYamlText(text, false);
  if (doc.errors.length > 0) return { error: doc.errors[0].message.split("\n")[0] };
  // The reader answers null when the document could not be turned into values (an alias past
  // the library's limit, say) without recording an error.
  const contents = doc.contents;
  if (plain === null && contents !== null && !(isScalar(contents) && contents.value === null)) {
    return { error: "The YAML could not be read as plain values." };
  }
  return { plain };
}

/** What the index takes from a map: its events and sound and backdrop names, not its tiles. */
export function mapFieldsOf(plain: unknown): unknown {
  if (!isRecord(plain)) return Array.isArray(plain) ? [] : plain;
  const fields: Record<string, unknown> = {};
  for (const key of ["events", "bgm", "bgs", "parallax_name"]) if (key in plain) fields[key] = plain[key];
  return fields;
}
