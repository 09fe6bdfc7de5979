// A file's YAML text as plain values, or why it cannot be read as such: the values reader for the
// layout the conversion and the page write, the library for anything else. It takes only the YAML
// readers of the foundation, which keeps the reading workers small.
import { isScalar } from "yaml";
import { readYamlTextWithLibrary } from "../../foundation/yaml/yamlDocument";
import { readYamlValues, type EntrySpan, type SpanPlan } from "../../foundation/yaml/yamlValueReader";

export type Parsed =
  | {
      plain: unknown;
      error?: undefined;
      /** JSON carries `plain` unchanged. */
      jsonSafe: boolean;
      /** Where the entries the plan names stand, when asked for and the text is in the known layout. */
      spans?: EntrySpan[];
    }
  | { error: string };

export function parsePlain(text: string, spans?: SpanPlan): Parsed {
  const fast = readYamlValues(text, { spans });
  if (fast) return { plain: fast.value, jsonSafe: fast.jsonSafe, spans: fast.spans };
  const { doc, plain } = readYamlTextWithLibrary(text);
  if (doc.errors.length > 0) return { error: doc.errors[0].message.split("\n")[0] };
  // The library answers null when the document could not be turned into values (an alias past
  // its limit, say) without recording an error.
  const contents = doc.contents;
  if (plain === null && contents !== null && !(isScalar(contents) && contents.value === null)) {
    return { error: "The YAML could not be read as plain values." };
  }
  return { plain, jsonSafe: false };
}
