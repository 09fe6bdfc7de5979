// Test helpers: the class tags a YAML text holds, as the library reads them back.
import { isMap, isScalar, isSeq, parseDocument } from "yaml";

/** Every tag in the text by the path of its node ("list.2.p.0"). */
export function tagsByPath(text: string): Record<string, string> {
  const doc = parseDocument(text, { logLevel: "silent" });
  const out: Record<string, string> = {};
  const walk = (node: unknown, path: string) => {
    if ((isScalar(node) || isMap(node) || isSeq(node)) && node.tag) out[path || "."] = shortTag(node.tag);
    if (isMap(node))
      for (const pair of node.items)
        walk(pair.value, join(path, String(isScalar(pair.key) ? pair.key.value : pair.key)));
    if (isSeq(node)) node.items.forEach((item, i) => walk(item, join(path, String(i))));
  };
  walk(doc.contents, "");
  return out;
}

function join(path: string, key: string): string {
  return path ? `${path}.${key}` : key;
}

/** "!ruby/object:RPG::SE" → "SE", "!ruby/symbol" → "sym"; other tags as they are. */
function shortTag(tag: string): string {
  if (tag === "!ruby/symbol") return "sym";
  return tag.replace(/^!ruby\/object:(RPG::)?/, "");
}

/** The tags under a path prefix, in document order, as one line ("EventCommand SE"). */
export function tagsUnder(tags: Record<string, string>, prefix: string): string {
  return Object.entries(tags)
    .filter(([path]) => path === prefix || path.startsWith(`${prefix}.`))
    .map(([, tag]) => tag)
    .join(" ");
}
