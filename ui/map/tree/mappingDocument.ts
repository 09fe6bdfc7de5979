// Mapping-root YAML documents as the tree writes them: parsed with the engine's tags known,
// written with no line-width limit, refused when they have errors or no mapping at the root.
import { Scalar, isMap, isScalar } from "yaml";
import type { Document, Node, Pair, YAMLMap } from "yaml";
import { parseYamlList, stringNeedsQuotes } from "../../foundation";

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
  return doc.toString({ lineWidth: 0 });
}

function pairOf(map: YAMLMap, key: string): Pair | undefined {
  return map.items.find((pair) => (isScalar(pair.key) ? String(pair.key.value) : String(pair.key)) === key);
}

/** Sets one key of a mapping node; a scalar keeps its style, anything else is made new. */
export function setMappingKey(doc: Document, map: YAMLMap, key: string, value: unknown): void {
  const pair = pairOf(map, key);
  const old = pair?.value;
  let node: Node;
  if (isScalar(old) && (value === null || typeof value !== "object")) {
    old.value = value;
    if (typeof value === "string" && stringNeedsQuotes(value)) old.type = Scalar.QUOTE_DOUBLE;
    node = old;
  } else {
    node = doc.createNode(value) as Node;
  }
  if (pair) pair.value = node;
  else map.items.push(doc.createPair(key, node) as Pair);
}

export function newTaggedNode(doc: Document, value: Record<string, unknown>, tag: string): YAMLMap {
  const node = doc.createNode(value) as YAMLMap;
  node.tag = tag;
  return node;
}
