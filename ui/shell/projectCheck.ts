// What the host's sync status says of a folder: whether it is a game project at all, before
// anything opens it (and so before anything is written into it): binary data in Data/, the
// converter's YAML/ files, or the engine's own project file; and which side is newer.
import { checkProjectSync, listProjectFiles, type ProjectSyncStatus } from "../foundation/host/services";

const PROJECT_FILES = ["game.rxproj", "game.rvproj", "game.rvproj2", "game.ini"];

export type FolderVerdict = { kind: "project"; sync: ProjectSyncStatus } | { kind: "missing" } | { kind: "notProject" };

export async function checkProjectFolder(path: string): Promise<FolderVerdict> {
  if (path.trim() === "") return { kind: "missing" };
  const sync = await checkProjectSync(path);
  if (sync.has_data || sync.has_yaml) return { kind: "project", sync };
  // The host names no engine only for a folder that does not exist.
  if (sync.engine_type === "unknown") return { kind: "missing" };
  const files = await listProjectFiles(path, "");
  if (files.some((name) => PROJECT_FILES.includes(name.toLowerCase()))) return { kind: "project", sync };
  return { kind: "notProject" };
}

/** The external-change banner for a sync status: the newest data file, when it has a name. */
export function bannerFrom(sync: ProjectSyncStatus): { newerFile?: string } {
  const file = sync.newest_data_file;
  return typeof file === "string" && file !== "" ? { newerFile: file } : {};
}

/** Whether the YAML files were written after the data files (or there are no data files yet). */
export function yamlNewerThanData(sync: ProjectSyncStatus): boolean {
  if (!sync.has_yaml) return false;
  if (!sync.has_data) return true;
  const yaml = sync.newest_yaml_time;
  const data = sync.newest_data_time;
  return typeof yaml === "number" && typeof data === "number" && yaml > data;
}
