// A tileset's name lists of fixed length, and the sheet choices VX and VX Ace tilesets offer.
import { listProjectFiles } from "../../../foundation/host";
import type { PlainRecord } from "../../../foundation/model";

export const XP_AUTOTILE_COUNT = 7;

/** The nine sheet slots of a VX or VX Ace tileset, in `tileset_names` order. */
export const TILESET_SHEET_SLOTS = ["A1", "A2", "A3", "A4", "A5", "B", "C", "D", "E"].map((key) => ({
  key,
  label: `tilesetEditor.slot${key}`,
  hint: `tilesetEditor.slot${key}Hint`,
}));

/** The entries of a name list as stored, or `length` empty names when it is no list. */
export function namesOf(value: unknown, length: number): unknown[] {
  return Array.isArray(value) ? value : Array.from({ length }, () => "");
}

/** The list with entry `index` set to the chosen name, filled with empty names up to `length`. */
export function withName(value: unknown, length: number, index: number, name: string): unknown[] {
  const names = [...namesOf(value, length)];
  while (names.length < length) names.push("");
  names[index] = name.trim();
  return names;
}

function withoutExtension(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  return dot >= 0 && !fileName.slice(dot + 1).includes("/") ? fileName.slice(0, dot) : fileName;
}

// The engine's own tile sheets, kept with the system graphics: TileA1 to TileE.
const SYSTEM_TILE_SHEET = /^tile[a-e][0-9]?\./i;

/** Sheet names from the two folders' listings and the item's own names, unique, by code units. */
export function sheetChoices(
  tilesetFiles: readonly string[],
  systemFiles: readonly string[],
  tilesetNames: unknown,
): string[] {
  const names = new Set<string>();
  for (const file of tilesetFiles) names.add(withoutExtension(file));
  for (const file of systemFiles) if (SYSTEM_TILE_SHEET.test(file)) names.add(withoutExtension(file));
  if (Array.isArray(tilesetNames)) for (const name of tilesetNames) if (typeof name === "string") names.add(name);
  names.delete("");
  // The default sort compares UTF-16 code units.
  return [...names].sort();
}

/** Lists both folders (a failing listing counts as empty) and gathers the choices. */
export async function gatherSheetChoices(projectPath: string, item: PlainRecord): Promise<string[]> {
  const [tilesets, system] = await Promise.all([
    listProjectFiles(projectPath, "Graphics/Tilesets").catch(() => []),
    listProjectFiles(projectPath, "Graphics/System").catch(() => []),
  ]);
  return sheetChoices(tilesets, system, item.tileset_names);
}
