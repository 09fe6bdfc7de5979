// The rows of the switches and variables screen: one per slot, filtered by mode and text.
import { matchesIdQuery } from "../../foundation/model";

export type NameKind = "switches" | "variables";
export type FilterMode = "all" | "named" | "empty";

export interface NameRow {
  id: number;
  name: string;
}

/** Shown for a list without slots, to be named. */
const MIN_ROWS = 20;

/** A list from System.yaml as names by id; anything but a list gives none, non-text entries none. */
export function namesOf(list: unknown): string[] {
  if (!Array.isArray(list)) return [];
  return list.map((entry) => (typeof entry === "string" ? entry : ""));
}

/** Entry 0 names nothing. */
function slotCount(names: readonly string[]): number {
  return Math.max(names.length - 1, 0);
}

/** The list's slots, as the file holds them; a list without any shows MIN_ROWS. */
export function rowCount(names: readonly string[]): number {
  const slots = slotCount(names);
  return slots > 0 ? slots : MIN_ROWS;
}

export function buildRows(names: readonly string[]): NameRow[] {
  return Array.from({ length: rowCount(names) }, (_, i) => ({ id: i + 1, name: names[i + 1] ?? "" }));
}

export function isNamed(row: NameRow): boolean {
  return /\S/.test(row.name);
}

export function padNameId(id: number): string {
  return String(id).padStart(4, "0");
}

function fitsText(row: NameRow, text: string): boolean {
  return row.name.toLowerCase().includes(text) || matchesIdQuery(row.id, text, 4);
}

export function filterRows(rows: readonly NameRow[], mode: FilterMode, filter: string): NameRow[] {
  const text = filter.trim().toLowerCase();
  return rows.filter((row) => {
    if (mode === "named" && !isNamed(row)) return false;
    if (mode === "empty" && isNamed(row)) return false;
    return text === "" || fitsText(row, text);
  });
}

/** The list with `name` at `id`, padded with empty names up to it. */
export function withName(names: readonly string[], id: number, name: string): string[] {
  const next = [...names];
  while (next.length <= id) next.push("");
  next[id] = name;
  return next;
}
