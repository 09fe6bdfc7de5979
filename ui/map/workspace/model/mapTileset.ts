// The tileset a map is drawn with: none on VX (its tiles are fixed), else the record whose id is
// the map's `tileset_id` (1 when missing), else the first record.
import type { EngineType } from "../../../foundation/model";
import type { TilesetRecord } from "../../model/tileIds";

export function mapTileset(
  map: Record<string, unknown>,
  tilesets: readonly TilesetRecord[],
  engine: EngineType,
): TilesetRecord | null {
  if (engine === "vx") return null;
  const id = typeof map.tileset_id === "number" ? map.tileset_id : 1;
  return tilesets.find((tileset) => tileset.id === id) ?? tilesets[0] ?? null;
}
