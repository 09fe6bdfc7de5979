// The Maps tab's save: the open map's text (mapText.ts) written over its file in the file's turn,
// then the map names typed in the header written into MapInfos. When another program changed the
// map's file and the user kept that text, the map is read again and shows it.
import { errorText, type WatchedWrite } from "../../../foundation/host";
import type { SavedFiles } from "../../../foundation/session";
import { mapFilePath } from "../model/mapFile";
import type { MapNames } from "./mapNames";
import type { MapOpening } from "./mapOpening";
import { mapTextSteps } from "./mapText";
import { t, type WorkspaceController } from "./workspaceController";

export async function saveTab(workspace: WorkspaceController, maps: MapOpening, names: MapNames): Promise<SavedFiles> {
  const files: string[] = [];
  const session = workspace.session();
  if (session) {
    const path = mapFilePath(session.file);
    let written: WatchedWrite;
    try {
      const text = await workspace.inSlices("saving", mapTextSteps(session, workspace.getState().templates));
      workspace.touch();
      written = await workspace.document.write(path, text);
    } catch (error) {
      console.error("Failed to save map YAML:", error);
      throw errorText(error);
    }
    if (written === "kept") {
      // Another program changed the file and the user kept its text: the map shows that text.
      await maps.reloadCurrent();
      workspace.notify(t("app.outsideChangeKept", { file: path }), "info");
    } else {
      maps.remember(session.file, session.entry());
      files.push(path);
    }
  }
  files.push(...(await names.writePendingNames()));
  return files;
}
