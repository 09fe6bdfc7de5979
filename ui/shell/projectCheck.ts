// Whether a folder is a game project before anything opens it (and so before anything is written
// into it): binary data in Data/, the converter's YAML/ files, or the engine's own project file.
import { checkProjectSync, listProjectFiles } from "../foundation";
import type { ProjectSyncStatus } from "../foundation";

const PROJECT_FILES = ["game.rxproj", "game.rvproj", "game.rvproj2", "game.ini"];

export type FolderVerdict =
  | { kind: "project"; sync: ProjectSyncStatus }
  | { kind: "missing" }
  | { kind: "notProject" };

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
