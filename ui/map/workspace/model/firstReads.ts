// The files the Maps tab reads as it is shown on a project, so that the shell can have them read
// while its loading screen shows: the first map, MapInfos, the tilesets, the templates and the
// command context's four files.
import type { EngineType } from "../../../foundation";
import { TEMPLATES_PATH } from "../../templates/templatesFile";
import { MAP_INFOS_PATH } from "../../tree/mapInfosFile";
import { CONTEXT_FILES } from "./commandContext";
import { mapFilePath } from "./mapFile";

export function mapScreenFirstReads(mapFiles: readonly string[], engineType: EngineType): string[] {
  const reads = [MAP_INFOS_PATH, TEMPLATES_PATH, ...Object.values(CONTEXT_FILES)];
  if (mapFiles.length > 0) reads.unshift(mapFilePath(mapFiles[0]));
  if (engineType !== "vx") reads.push("YAML/Tilesets.yaml");
  return reads;
}
