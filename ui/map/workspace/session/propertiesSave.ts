// Applying the map properties dialog: the name and parent go into MapInfos at once, a new size
// is an undo step of the open map, the other settings go into the map document, and then the map
// is saved the normal way, so tiles painted, wide events and instances are written with them.
import { isMap } from "yaml";
import type { YAMLMap } from "yaml";
import { keyText, mergeFields } from "../../../foundation/yaml";
import { mapSizeOf } from "../../mapEvents/eventTypes";
import { mapInfoEditsOf, startForm, type MapPropertiesValues } from "../../properties/mapProperties";
import type { MapSession } from "./mapSession";
import type { WorkspaceParts } from "./workspace";

// Written for every engine; a key the map lacks is added only when the dialog changed its value.
const MAP_KEYS = [
  "display_name",
  "tileset_id",
  "scroll_type",
  "disable_dashing",
  "parallax_name",
  "parallax_loop_x",
  "parallax_loop_y",
  "parallax_sx",
  "parallax_sy",
  "parallax_show",
  "autoplay_bgm",
  "autoplay_bgs",
  "encounter_step",
  "note",
] as const;

const SOUND_KEYS = ["bgm", "bgs"] as const;

function same(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}

function rootOf(session: MapSession): YAMLMap {
  return session.doc.contents as YAMLMap;
}

function applySettings(session: MapSession, values: MapPropertiesValues, start: Record<string, unknown>): void {
  const root = rootOf(session);
  if (!isMap(root)) return;
  const fields: Record<string, unknown> = {};
  for (const key of MAP_KEYS) {
    const value = values[key];
    if (value === undefined) continue;
    if (key in session.plain || !same(value, start[key])) fields[key] = value;
  }
  const plain = { ...session.plain, ...fields };
  for (const key of SOUND_KEYS) {
    // A sound is set inside the map's own sound object; a map without one keeps none.
    const pair = root.items.find((item) => keyText(item) === key);
    if (!isMap(pair?.value)) continue;
    const sound = values[key];
    mergeFields(
      session.doc,
      pair!.value as YAMLMap,
      { name: sound.name, volume: sound.volume, pitch: sound.pitch },
      { engine: session.engine, kind: key },
    );
    plain[key] = { ...(session.plain[key] as object), ...sound };
  }
  mergeFields(session.doc, root, fields, { engine: session.engine, kind: "map" });
  session.plain = plain;
}

/**
 * The dialog's save: rejects with the error text when MapInfos or the map cannot be written; the
 * values applied to the map then stay, unsaved.
 */
export async function applyMapProperties(
  { controller: workspace, names }: WorkspaceParts,
  values: MapPropertiesValues,
): Promise<void> {
  const session = workspace.session();
  if (!session) return;
  const mapId = workspace.mapId();
  const mapInfos = names.shownMapInfos();
  const name = names.mapName();
  if (mapId !== null) {
    const edits = mapInfoEditsOf(mapId, values, name, mapInfos);
    if (edits.length > 0) {
      await names.writeMapInfos(edits);
      names.dropPendingName(mapId);
    }
  }
  const start = startForm(mapId ?? 0, name, session.plain, mapInfos) as unknown as Record<string, unknown>;
  const own = mapSizeOf(session.plain);
  if (values.width !== own.width || values.height !== own.height) session.resize(values.width, values.height);
  applySettings(session, values, start);
  workspace.changed();
  await workspace.save();
}
