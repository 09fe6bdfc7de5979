// What the Maps tab needs first on a project, so that the shell can start it while its loading
// screen shows: the files it reads as it is shown (the first map, MapInfos, the tilesets, the
// templates and the command context's four files), and the sheets its first map is drawn with.
import { readProjectFile } from "../../../foundation/host";
import type { EngineType } from "../../../foundation/model";
import { tileIdSpace } from "../../model/tileIds";
import { FIRST_PALETTE_TAB, paletteTabSlots } from "../../palette/paletteModel";
import { loadTilesetSheets, sheetRequests } from "../../render/sheets";
import { TEMPLATES_PATH } from "../../templates/templatesFile";
import { MAP_INFOS_PATH } from "../../tree/mapInfosFile";
import { CONTEXT_FILES } from "./commandContext";
import { mapFilePath } from "./mapFile";
import { mapTileset } from "./mapTileset";
import { parseTilesetList } from "./tilesetList";

export const TILESETS_PATH = "YAML/Tilesets.yaml";

export function mapScreenFirstReads(mapFiles: readonly string[], engineType: EngineType): string[] {
  const reads = [MAP_INFOS_PATH, TEMPLATES_PATH, ...Object.values(CONTEXT_FILES)];
  if (mapFiles.length > 0) reads.unshift(mapFilePath(mapFiles[0]));
  if (engineType !== "vx") reads.push(TILESETS_PATH);
  return reads;
}

/**
 * The `tileset_id` a map's text gives at its top level, found without parsing the map; null
 * when the text gives none there (the map is then drawn with tileset 1 or the first one).
 */
export function peekTilesetId(text: string): number | null {
  const found = /^tileset_id: *(\d+) *\r?$/m.exec(text);
  return found ? Number(found[1]) : null;
}

/**
 * Loads and decodes the sheets the first map is drawn with, so that its canvas and palette start
 * with them drawn. Started as the map's text is read, it runs while the map is parsed. Failures are
 * left to the screen, which loads the sheets again and reports them.
 */
export async function loadFirstMapSheets(
  projectPath: string,
  mapFiles: readonly string[],
  engineType: EngineType,
): Promise<void> {
  if (!projectPath || mapFiles.length === 0) return;
  try {
    const [mapText, tilesetsText] = await Promise.all([
      readProjectFile(projectPath, mapFilePath(mapFiles[0])),
      engineType === "vx" ? "" : readProjectFile(projectPath, TILESETS_PATH),
    ]);
    const parsed = engineType === "vx" ? null : parseTilesetList(tilesetsText);
    if (parsed && !parsed.ok) return;
    const id = peekTilesetId(mapText);
    const tileset = mapTileset(id === null ? {} : { tileset_id: id }, parsed?.items ?? [], engineType);
    const space = tileIdSpace(engineType, tileset);
    // The canvas's sheets, then the palette's first tab's (the same pictures, already decoded).
    await loadTilesetSheets(projectPath, sheetRequests(space, tileset));
    await loadTilesetSheets(projectPath, sheetRequests(space, tileset, paletteTabSlots(FIRST_PALETTE_TAB)));
  } catch {
    // The screen reads what failed again and reports it.
  }
}
