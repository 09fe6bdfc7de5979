// Which fields of each item of a list document are stored as binary text.
import { isAlias, isCollection, isSeq, type Document, type Node } from "yaml";
import { binaryFields } from "../../foundation/yaml";
import type { BinaryFields } from "./itemList";

/**
 * For each item the list document hands out (its mappings and lists, in file order), the keys
 * whose values are binary text. By place rather than by id, so items without an id or with a
 * repeated one get theirs too.
 */
export function binaryKeysOfItems(doc: Document): BinaryFields {
  const root = doc.contents;
  if (!isSeq(root)) return [];
  return root.items
    .filter((node) => isCollection(node) || (isAlias(node) && isCollection(node.resolve(doc))))
    .map((node: Node | unknown) => {
      const keys = binaryFields(node);
      return keys.size > 0 ? keys : undefined;
    });
}
