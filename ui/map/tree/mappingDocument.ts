// Mapping-root YAML documents as the tree writes them: parsed with the engine's tags known,
// written with no line-width limit, refused when they have errors or no mapping at the root.
import { Scalar, isMap, isScalar } from "yaml";
import type { Document, Node, Pair, YAMLMap } from "yaml";
import { parseYamlList, stringNeedsQuotes } from "../../foundation";

export interface MergeOptions {
  engine?: string;
  kind?: string;
}

const KIND_TAGS: Record<string, string> = { mapInfo: "!ruby/object:RPG::MapInfo" };

export function parseYamlDocument(text: string): { doc: Document; plain: unknown } {
  const { doc } = parseYamlList(text);
  let plain: unknown = null;
  try {
    plain = doc.toJS();
  } catch {
    // A broken alias: the document keeps its errors.
  }
  return { doc, plain };
}

export function stringifyYamlMappingDocument(doc: Document): string {
  if (doc.errors.length > 0) throw new Error(`the document has errors: ${doc.errors[0].message}`);
  if (!isMap(doc.contents)) throw new Error("the document does not hold a mapping");
  // The converter puts the root's class tag on the document start line.
  return doc.toString({ lineWidth: 0 }).replace(/^---\n(!\S+)\n/, "--- $1\n");
}

export function newNode(doc: Document, value: unknown, options?: MergeOptions): Node {
  const node = doc.createNode(value) as Node;
  if (isScalar(node) && typeof value === "string" && stringNeedsQuotes(value)) node.type = Scalar.QUOTE_DOUBLE;
  const tag = options?.kind ? KIND_TAGS[options.kind] : undefined;
  if (tag && isMap(node)) node.tag = tag;
  return node;
}

export function mergeValue(doc: Document, old: unknown, value: unknown, options?: MergeOptions): Node {
  if (isScalar(old) && (value === null || typeof value !== "object")) {
    old.value = value;
    if (typeof value === "string" && stringNeedsQuotes(value) && old.type === Scalar.PLAIN) old.type = Scalar.QUOTE_DOUBLE;
    return old;
  }
  return newNode(doc, value, options);
}

function pairOf(map: YAMLMap, key: string): Pair | undefined {
  return map.items.find((pair) => (isScalar(pair.key) ? String(pair.key.value) : String(pair.key)) === key);
}

export function mergeFields(doc: Document, map: YAMLMap, fields: Record<string, unknown>, options?: MergeOptions): void {
  for (const [key, value] of Object.entries(fields)) {
    if (value === undefined) continue;
    const pair = pairOf(map, key);
    if (pair) pair.value = mergeValue(doc, pair.value, value, options);
    else map.items.push(doc.createPair(key, newNode(doc, value, options)) as Pair);
  }
}
