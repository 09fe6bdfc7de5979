// What the dialog lists for its inputs. Pure.
//
//   idRows(names, query)              the Switches or Variables list
//   commandEntries(engine, filter)    the command pickers' entries
//   scopeMaps(maps, filter)           the scope menu's maps
import { matchesIdQuery, type EngineType } from "../../foundation/model";
import { COMMAND_CATALOG, getCommandInfo } from "../../events";
import { directionWord, patternWord } from "../finders/eventFinders";
import type { SearchMapEntry } from "../indexing/searchSource";
import type { DialogState } from "./dialogState";

export interface IdRow {
  id: number;
  name: string | null;
}

const MIN_ID_ROWS = 20;

export function idRows(names: readonly unknown[], query: string): IdRow[] {
  const count = Math.max(names.length - 1, MIN_ID_ROWS);
  const q = query.trim().toLowerCase();
  const rows: IdRow[] = [];
  for (let id = 1; id <= count; id++) {
    const value = names[id];
    const name = typeof value === "string" ? value : null;
    if (q === "" || (name !== null && name.toLowerCase().includes(q)) || matchesIdQuery(id, q, 4))
      rows.push({ id, name });
  }
  return rows;
}

export interface CommandEntry {
  code: number;
  name: string;
}

export function commandEntries(engineType: EngineType, filter: string): CommandEntry[] {
  const q = filter.trim().toLowerCase();
  const entries: CommandEntry[] = [];
  for (const code of [...COMMAND_CATALOG.keys()].sort((a, b) => a - b)) {
    if (code === 0) continue;
    const name = getCommandInfo(code, engineType).name;
    if (q === "" || name.toLowerCase().includes(q) || matchesIdQuery(code, q, 3)) entries.push({ code, name });
  }
  return entries;
}

export function scopeMaps(maps: readonly SearchMapEntry[], filter: string): SearchMapEntry[] {
  const q = filter.trim().toLowerCase();
  if (q === "") return [...maps];
  return maps.filter(
    (map) =>
      map.mapName.toLowerCase().includes(q) ||
      map.fileName.toLowerCase().includes(q) ||
      matchesIdQuery(map.mapId, q, 3),
  );
}

export const padId = (id: number, digits: number) => String(id).padStart(digits, "0");

/**
 * The graphic filter as the Events tab's header shows it; "*" when none is set. The header's text
 * quotes the whole of it, so the name is not quoted again here.
 */
export function graphicSummary(
  state: Pick<DialogState, "graphicQuery" | "direction" | "pattern" | "charIndex">,
): string {
  const parts: string[] = [];
  const query = state.graphicQuery.trim();
  if (query !== "") parts.push(query);
  if (state.direction !== null) parts.push(`Dir: ${directionWord(state.direction)}`);
  if (state.pattern !== null) parts.push(`Pat: ${patternWord(state.pattern)}`);
  if (state.charIndex !== null) parts.push(`Idx: ${state.charIndex}`);
  return parts.length > 0 ? parts.join(", ") : "*";
}
