// The item list's pure rules: which items a filter keeps, what a row shows, and which items the
// document can take edits for.
import { matchesIdQuery, type PlainRecord } from "../../foundation/model";
import type { DatabaseTab } from "./databaseTabs";

/** Why an item is shown read-only: no usable id, or an earlier item already has its id. */
export type ItemLock = "noId" | "duplicateId";

/** For each item, in the order of the items, the keys stored as binary text (none: undefined). */
export type BinaryFields = readonly (ReadonlySet<string> | undefined)[];

const NO_KEYS: ReadonlySet<string> = new Set();

function hasUsableId(item: PlainRecord): boolean {
  const id = item.id;
  return (typeof id === "number" && Number.isFinite(id)) || (typeof id === "string" && id !== "");
}

/** For each item, whether edits can reach it; edits by id reach only the first item of an id. */
export function itemLocks(items: readonly PlainRecord[]): (ItemLock | null)[] {
  const seen = new Set<unknown>();
  return items.map((item) => {
    if (!hasUsableId(item)) return "noId";
    if (seen.has(item.id)) return "duplicateId";
    seen.add(item.id);
    return null;
  });
}

export function binaryKeysOf(fields: BinaryFields | undefined, index: number): ReadonlySet<string> {
  return fields?.[index] ?? NO_KEYS;
}

/** The catalogue key of the tab's name, as the sidebar shows it. */
export function tabNameKey(type: DatabaseTab): string {
  return `sidebar.${type.charAt(0).toLowerCase()}${type.slice(1)}`;
}

export function idText(id: unknown): string {
  if (typeof id === "number" || (typeof id === "string" && id !== "")) return String(id);
  return "";
}

/** "#" and the id padded to three digits. */
export function paddedId(id: unknown): string {
  const text = idText(id);
  return text === "" ? "—" : text.padStart(3, "0");
}

/** The name a row shows: the text (null for an empty one, shown as "Untitled"). */
export function nameText(item: PlainRecord): string {
  const name = item.name;
  if (typeof name === "string") return name;
  if (typeof name === "number" || typeof name === "boolean") return String(name);
  return "";
}

/** The filter keeps items whose name (lower case) contains the filter text, or whose id it names. */
export function matchesFilter(name: string, id: unknown, filter: string): boolean {
  if (filter === "") return true;
  const needle = filter.toLowerCase();
  if (name.toLowerCase().includes(needle)) return true;
  const text = idText(id);
  return /^\d+$/.test(text) ? matchesIdQuery(Number(text), filter, 3) : text.includes(needle);
}

export type RowPicture =
  | { kind: "icon"; index: number }
  | { kind: "iconFile"; name: string }
  | { kind: "sprite"; name: string; index: number; hue: number }
  | { kind: "none" };

function numberOrZero(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** The small picture of a row: an icon cell, an XP icon file, an actor's sprite, or none. */
export function rowPicture(item: PlainRecord, type: DatabaseTab, binaryKeys: ReadonlySet<string>): RowPicture {
  if ("icon_index" in item) return { kind: "icon", index: numberOrZero(item.icon_index) };
  if ("icon_name" in item) {
    const name = typeof item.icon_name === "string" && !binaryKeys.has("icon_name") ? item.icon_name : "";
    return name === "" ? { kind: "none" } : { kind: "iconFile", name };
  }
  if (
    type === "Actors" &&
    typeof item.character_name === "string" &&
    item.character_name !== "" &&
    !binaryKeys.has("character_name")
  ) {
    return {
      kind: "sprite",
      name: item.character_name,
      index: numberOrZero(item.character_index),
      hue: numberOrZero(item.character_hue),
    };
  }
  return { kind: "none" };
}

export type RowDetail = { kind: "price" | "maxhp" | "mpCost"; value: string };

/** The second line of a row, only for the keys the item has. */
export function rowDetails(item: PlainRecord): RowDetail[] {
  const details: RowDetail[] = [];
  const text = (value: unknown) => (value === null || typeof value === "object" ? "" : String(value));
  if ("price" in item) details.push({ kind: "price", value: text(item.price) });
  if ("maxhp" in item) details.push({ kind: "maxhp", value: text(item.maxhp) });
  // A VX Ace enemy keeps its Max HP first in `params`.
  else if ("battler_name" in item && Array.isArray(item.params))
    details.push({ kind: "maxhp", value: text(item.params[0]) });
  if ("mp_cost" in item) details.push({ kind: "mpCost", value: text(item.mp_cost) });
  return details;
}
