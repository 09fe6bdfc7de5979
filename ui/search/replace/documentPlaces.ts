// Finding the nodes a search hit names in a freshly read document: a map event's page and its
// command list, a common event's list, a command's code and parameters in either key form.
// Every step answers undefined when the file has another shape.
import { isMap, isSeq } from "yaml";
import type { Document, Node, YAMLMap, YAMLSeq } from "yaml";
import { CODE_KEYS, PARAMETER_KEYS } from "../../foundation/model/commandReader";
import { findListItem } from "../../foundation/yaml/yamlList";
import { keyText } from "../../foundation/yaml/yamlMerge";
import { findEventNode } from "../../map/eventModel";

export function mapValue(map: unknown, key: string): unknown {
  if (!isMap(map)) return undefined;
  for (const pair of map.items) if (keyText(pair) === key) return pair.value;
  return undefined;
}

function hasKey(map: YAMLMap, key: string): boolean {
  return map.items.some((pair) => keyText(pair) === key);
}

export function eventNode(doc: Document, eventId: number): YAMLMap | undefined {
  const events = mapValue(doc.contents, "events");
  if (!isMap(events)) return undefined;
  const value = findEventNode(events, eventId);
  return isMap(value) ? value : undefined;
}

export function itemAt(seq: unknown, index: number): unknown {
  return isSeq(seq) && Number.isInteger(index) && index >= 0 ? seq.items[index] : undefined;
}

export function pageNode(doc: Document, eventId: number, pageIndex: number | undefined): YAMLMap | undefined {
  const page = itemAt(mapValue(eventNode(doc, eventId), "pages"), pageIndex ?? 0);
  return isMap(page) ? page : undefined;
}

export function listNodeOf(holder: unknown): YAMLSeq | undefined {
  const list = mapValue(holder, "list");
  return isSeq(list) ? list : undefined;
}

/** The first mapping of the root list whose `id` is this common event's. */
export function commonEventNode(doc: Document, commonEventId: number): YAMLMap | undefined {
  return findListItem(doc, commonEventId);
}

/** The keys a command holds its code under (both when it has both); `c` when it has neither. */
export function codeKeysOf(command: YAMLMap): string[] {
  const keys = CODE_KEYS.filter((key) => hasKey(command, key));
  return keys.length > 0 ? keys : ["c"];
}

/** The keys a command holds its parameters under; `p` when it has neither. */
export function parameterKeysOf(command: YAMLMap): string[] {
  const keys = PARAMETER_KEYS.filter((key) => hasKey(command, key));
  return keys.length > 0 ? keys : ["p"];
}

/** The plain value of a node, or undefined when it cannot be read (a broken alias). */
export function plainOf(doc: Document, node: unknown): unknown {
  if (node === null || node === undefined || typeof node !== "object" || !("toJS" in node)) return node;
  try {
    return (node as Node).toJS(doc);
  } catch {
    return undefined;
  }
}
