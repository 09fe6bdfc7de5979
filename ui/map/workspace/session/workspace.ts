// The map workspace's objects as the Maps tab wires them: the controller (the tab's state, the
// open map's edits and the save), which map is open, and the map names; the save writes what the
// latter two hold.
import { MapNames } from "./mapNames";
import { MapOpening } from "./mapOpening";
import { saveTab } from "./tabSave";
import { WorkspaceController, type WorkspaceDeps } from "./workspaceController";

export interface WorkspaceParts {
  controller: WorkspaceController;
  maps: MapOpening;
  names: MapNames;
}

export function createWorkspace(deps: WorkspaceDeps): WorkspaceParts {
  const controller = new WorkspaceController(deps);
  const maps = new MapOpening(controller);
  const names = new MapNames(controller);
  controller.setSaveWork(() => saveTab(controller, maps, names));
  return { controller, maps, names };
}
