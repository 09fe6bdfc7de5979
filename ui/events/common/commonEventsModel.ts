// The common events as the screen lists them, and the names its pickers offer, read from the
// project's files. Pure: no React, no services.
//
//   readCommonEvents(text)          → { doc, rows } or { error } (never a document that failed to load)
//   filterRows(rows, "1")           → rows whose id or name contains the text
//   contextNames({ system, mapInfos, items, actors }) → switches, variables, maps, items, actors
import { isSeq, type Document } from "yaml";
import { isRecord, commandCode, matchesIdQuery, type NamedEntry } from "../../foundation/model";
import { readYamlText } from "../../foundation/yaml";

export type PlainItem = Record<string, unknown>;

/** One common event of the file, as the list shows it. */
export interface CommonEventRow {
  /** The id as a number; what the list, the pickers and the selection use. */
  id: number;
  /** The id as stored (a number, or a text of digits), for writing the item back. */
  storedId: unknown;
  item: PlainItem;
}

export type CommonEventsRead = { doc: Document; rows: CommonEventRow[] } | { error: string };

/** An id as a whole number: stored as one, or as a text of digits; anything else is none. */
export function idNumber(value: unknown): number | undefined {
  if (typeof value === "number") return Number.isInteger(value) ? value : undefined;
  if (typeof value === "string" && /^\s*\d+\s*$/.test(value)) return Number(value);
  return undefined;
}

/**
 * Reads `CommonEvents.yaml`. Text that does not parse, or whose top level is no list, is an error:
 * such a document is never kept, so it is never written back. Items without a usable id, and
 * items whose id an earlier item already has, are left out of the rows (and so never edited:
 * writes find an item by its id, which would reach the earlier one).
 */
export function readCommonEvents(text: string): CommonEventsRead {
  const { doc, plain } = readYamlText(text);
  if (doc.errors.length > 0) return { error: doc.errors[0].message.split("\n")[0] };
  if (!isSeq(doc.contents) || !Array.isArray(plain)) return { error: "CommonEvents.yaml does not hold a list" };
  const rows: CommonEventRow[] = [];
  const seen = new Set<number>();
  for (const item of plain) {
    if (!isRecord(item)) continue;
    const id = idNumber(item.id);
    if (id === undefined || seen.has(id)) continue;
    seen.add(id);
    rows.push({ id, storedId: item.id, item });
  }
  return { doc, rows };
}

export function padId3(id: number): string {
  return String(id).padStart(3, "0");
}

export function nameOf(item: PlainItem | undefined): string {
  return typeof item?.name === "string" ? item.name : "";
}

/** Rows whose lower-cased name contains the lower-cased text, or whose id the text names. */
export function filterRows(rows: readonly CommonEventRow[], filter: string): CommonEventRow[] {
  const text = filter.toLowerCase();
  if (text === "") return [...rows];
  return rows.filter((row) => nameOf(row.item).toLowerCase().includes(text) || matchesIdQuery(row.id, text, 3));
}

/** The commands of a list, the end commands not counted (either key form). */
export function commandCount(list: unknown): number {
  if (!Array.isArray(list)) return 0;
  let count = 0;
  for (const command of list) {
    const code = commandCode(command);
    if (code !== 0 && code !== undefined && code !== null) count += 1;
  }
  return count;
}

export type TriggerKey = "triggerNone" | "triggerAutorun" | "triggerParallel";

export function triggerKey(trigger: unknown): TriggerKey {
  return trigger === 1 ? "triggerAutorun" : trigger === 2 ? "triggerParallel" : "triggerNone";
}

/** The context's common events: every row's id and name. */
export function namedEvents(rows: readonly CommonEventRow[]): NamedEntry[] {
  return rows.map((row) => ({ id: row.id, name: nameOf(row.item) }));
}

// ---------------------------------------------------------------- names from the other files

export interface ContextTexts {
  system: string;
  mapInfos: string;
  items: string;
  actors: string;
}

export interface ContextNames {
  switches: (string | null)[];
  variables: (string | null)[];
  maps: NamedEntry[];
  items: NamedEntry[];
  actors: NamedEntry[];
}

/** The plain value of a text; undefined when it is empty or does not parse. */
function plainOf(text: string): unknown {
  if (text.trim() === "") return undefined;
  const { doc, plain } = readYamlText(text, false);
  return doc.errors.length > 0 ? undefined : plain;
}

function nameList(value: unknown): (string | null)[] {
  return Array.isArray(value) ? value.map((name) => (typeof name === "string" ? name : null)) : [];
}

function mapNames(plain: unknown): NamedEntry[] {
  if (!isRecord(plain)) return [];
  const maps: NamedEntry[] = [];
  for (const [key, entry] of Object.entries(plain)) {
    const id = idNumber(key);
    if (id === undefined || id <= 0 || entry === null || entry === undefined || entry === "") continue;
    const name =
      isRecord(entry) && typeof entry.name === "string" && entry.name !== "" ? entry.name : `Map${padId3(id)}`;
    maps.push({ id, name });
  }
  return maps.sort((a, b) => a.id - b.id);
}

function namesByPosition(plain: unknown): NamedEntry[] {
  if (!Array.isArray(plain)) return [];
  const entries: NamedEntry[] = [];
  plain.forEach((entry, id) => {
    const name = isRecord(entry) && typeof entry.name === "string" ? entry.name : "";
    if (name !== "") entries.push({ id, name });
  });
  return entries;
}

/** The names the pickers offer; a missing or unreadable file gives none. */
export function contextNames(texts: ContextTexts): ContextNames {
  const system = plainOf(texts.system);
  return {
    switches: nameList(isRecord(system) ? system.switches : undefined),
    variables: nameList(isRecord(system) ? system.variables : undefined),
    maps: mapNames(plainOf(texts.mapInfos)),
    items: namesByPosition(plainOf(texts.items)),
    actors: namesByPosition(plainOf(texts.actors)),
  };
}

/** A name list with entry `id` set, padded with empty texts up to it. */
export function withName(list: readonly (string | null)[], id: number, name: string): (string | null)[] {
  const next = [...list];
  while (next.length <= id) next.push("");
  next[id] = name;
  return next;
}
