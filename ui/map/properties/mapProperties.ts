// The values of the map properties dialog: where they start from, how typed numbers are kept in
// range, which fields an engine shows, and what is handed over on saving.
import { defaultMapName, mapDescendants, mapInfoEntry, padMapId } from "../tree";
import type { MapInfoEdit, MapInfosPlain } from "../tree";

export interface MapSound {
  name: string;
  volume: number;
  pitch: number;
}

export interface MapPropertiesForm {
  name: string;
  parent_id: number;
  display_name: string;
  tileset_id: number;
  width: number;
  height: number;
  scroll_type: number;
  disable_dashing: boolean;
  parallax_name: string;
  parallax_loop_x: boolean;
  parallax_loop_y: boolean;
  parallax_sx: number;
  parallax_sy: number;
  parallax_show: boolean;
  autoplay_bgm: boolean;
  bgm: MapSound;
  autoplay_bgs: boolean;
  bgs: MapSound;
  encounter_step: number;
  note: string;
}

/** What the dialog hands over: the form, cleaned, without the fields the engine does not show. */
export type MapPropertiesValues = Omit<MapPropertiesForm, "display_name" | "tileset_id"> & {
  display_name?: string;
  tileset_id?: number;
};

export type PlainMap = Record<string, unknown>;

export interface NamedMap {
  id: number;
  name: string;
}

export interface FieldVisibility {
  displayName: boolean;
  tileset: boolean;
}

/** Ranges of the number fields and what an unreadable text falls back to while typing. */
export const NUMBER_FIELDS = {
  size: { min: 1, max: 500, fallback: 1 },
  scroll: { min: -32, max: 32, fallback: 0 },
  encounter: { min: 1, max: 999, fallback: 30 },
  volume: { min: 0, max: 100, fallback: 0 },
  pitch: { min: 50, max: 150, fallback: 100 },
} as const;

export type NumberField = keyof typeof NUMBER_FIELDS;

function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** A typed text as a whole number within the field's range. */
export function readWhole(text: string | number, field: NumberField): number {
  const { min, max, fallback } = NUMBER_FIELDS[field];
  const value = typeof text === "number" ? Math.trunc(text) : Number.parseInt(text, 10);
  return Number.isFinite(value) ? clamp(value, min, max) : fallback;
}

function numberOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

function textOr(value: unknown): string {
  return typeof value === "string" ? value : "";
}

function soundOf(value: unknown): MapSound {
  const sound = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  return { name: textOr(sound.name), volume: numberOr(sound.volume, 100), pitch: numberOr(sound.pitch, 100) };
}

export function startForm(
  mapId: number,
  mapName: string | undefined,
  mapData: PlainMap,
  mapInfos: MapInfosPlain,
): MapPropertiesForm {
  const parent = mapInfoEntry(mapInfos, mapId)?.parent_id;
  return {
    name: mapName ?? "",
    parent_id: numberOr(parent, 0),
    display_name: textOr(mapData.display_name),
    tileset_id: numberOr(mapData.tileset_id, 1),
    width: numberOr(mapData.width, 20),
    height: numberOr(mapData.height, 15),
    scroll_type: clamp(numberOr(mapData.scroll_type, 0), 0, 3),
    disable_dashing: mapData.disable_dashing === true,
    parallax_name: textOr(mapData.parallax_name),
    parallax_loop_x: mapData.parallax_loop_x === true,
    parallax_loop_y: mapData.parallax_loop_y === true,
    parallax_sx: numberOr(mapData.parallax_sx, 0),
    parallax_sy: numberOr(mapData.parallax_sy, 0),
    parallax_show: mapData.parallax_show !== false,
    autoplay_bgm: mapData.autoplay_bgm === true,
    bgm: soundOf(mapData.bgm),
    autoplay_bgs: mapData.autoplay_bgs === true,
    bgs: soundOf(mapData.bgs),
    encounter_step: numberOr(mapData.encounter_step, 30),
    note: textOr(mapData.note),
  };
}

export function fieldVisibility(engineType: string, tilesets: readonly unknown[], mapData: PlainMap): FieldVisibility {
  const tileset = tilesets.length > 0;
  return { displayName: engineType === "vxace" || tileset || "display_name" in mapData, tileset };
}

function cleanSound(sound: MapSound): MapSound {
  return { name: sound.name.trim(), volume: readWhole(sound.volume, "volume"), pitch: readWhole(sound.pitch, "pitch") };
}

export function handOver(mapId: number, form: MapPropertiesForm, shown: FieldVisibility): MapPropertiesValues {
  const { display_name, tileset_id, ...rest } = form;
  const values: MapPropertiesValues = {
    ...rest,
    name: form.name.trim() || defaultMapName(mapId),
    width: readWhole(form.width, "size"),
    height: readWhole(form.height, "size"),
    parallax_name: form.parallax_name.trim(),
    bgm: cleanSound(form.bgm),
    bgs: cleanSound(form.bgs),
    note: form.note.trim(),
  };
  if (shown.displayName) values.display_name = display_name.trim();
  if (shown.tileset) values.tileset_id = tileset_id;
  return values;
}

/** "#007: Town". */
export function numberedLabel(id: number, name: string): string {
  return `#${padMapId(id)}: ${name}`;
}

/** The maps that may become the parent: all but this map and the maps below it (0 is the root). */
export function parentChoices(mapId: number, mapList: readonly NamedMap[], mapInfos: MapInfosPlain): NamedMap[] {
  const below = mapDescendants(mapId, mapInfos);
  return mapList.filter((map) => map.id !== mapId && !below.has(map.id));
}

/** The tilesets with a numeric id; a blank name is left empty for the caller's "(Unnamed)". */
export function tilesetChoices(tilesets: readonly Record<string, unknown>[]): NamedMap[] {
  return tilesets
    .filter((tileset) => typeof tileset.id === "number")
    .map((tileset) => ({ id: tileset.id as number, name: typeof tileset.name === "string" ? tileset.name : "" }));
}

/**
 * The MapInfos changes a properties save makes: the name and parent when either changed, and the
 * new parent unfolded so the map stays in sight. None when both are as they were.
 */
export function mapInfoEditsOf(
  mapId: number,
  values: Pick<MapPropertiesValues, "name" | "parent_id">,
  mapName: string | undefined,
  mapInfos: MapInfosPlain,
): MapInfoEdit[] {
  const parent = numberOr(mapInfoEntry(mapInfos, mapId)?.parent_id, 0);
  if (values.name === mapName && values.parent_id === parent) return [];
  const edits: MapInfoEdit[] = [{ id: mapId, fields: { name: values.name, parent_id: values.parent_id } }];
  if (values.parent_id > 0) edits.push({ id: values.parent_id, fields: { expanded: true } });
  return edits;
}
