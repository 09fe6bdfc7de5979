// Test stand-ins for the workspace: a controller over the fake project, with MapInfos kept the
// way the tree's hook keeps it, and the notices and unsaved reports it made.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { vi } from "vitest";
import { isKeptOnDisk } from "../../../foundation";
import { MISSING_MAP_INFOS, loadMapInfos, writeMapInfoFields, type MapInfosSource } from "../../tree/mapInfosFile";
import { WorkspaceController, type WorkspaceDeps, type WorkspaceState } from "../session/workspaceController";

export const PROJECT = "/games/quest";

/** Map004 of the test projects as unpacked: a 2 x 2 gate (master 4, ghosts 5-7), an instance, an odd name. */
export function engineMap(engine: "xp" | "vx" | "vxace"): string {
  return readFileSync(join(__dirname, "../../mapEvents/testdata", `${engine}.yaml`), "utf8");
}

export interface TestWorkspace {
  controller: WorkspaceController;
  notices: [string, string | undefined][];
  dirtyReports: boolean[];
  consumed: () => number;
}

export async function makeWorkspace(
  mapFiles: string[],
  engineType: "xp" | "vx" | "vxace" = "vxace",
  slices?: WorkspaceDeps["slices"],
): Promise<TestWorkspace> {
  const notices: [string, string | undefined][] = [];
  const dirtyReports: boolean[] = [];
  let consumed = 0;
  const controller = new WorkspaceController({
    projectPath: PROJECT,
    engineType,
    notify: (text, type) => notices.push([text, type]),
    onDirtyChange: (dirty) => dirtyReports.push(dirty),
    onTargetConsumed: () => (consumed += 1),
    slices,
  });
  let source: MapInfosSource = await loadMapInfos(PROJECT);
  const access = () => ({
    source,
    writeFields: async (edits: Parameters<typeof writeMapInfoFields>[2]) => {
      try {
        source = await writeMapInfoFields(PROJECT, source ?? MISSING_MAP_INFOS, edits);
      } catch (error) {
        // Another program's text kept: shown from the file, as the hook does.
        if (isKeptOnDisk(error)) source = await loadMapInfos(PROJECT);
        throw error;
      } finally {
        controller.setMapInfos(access());
      }
    },
  });
  controller.setMapInfos(access());
  await controller.start();
  controller.setMapFiles(mapFiles);
  return { controller, notices, dirtyReports, consumed: () => consumed };
}

/** Waits until the current map is open (or could not be). */
export async function settled(controller: WorkspaceController): Promise<WorkspaceState> {
  await vi.waitFor(() => {
    const kind = controller.getState().status.kind;
    if (kind === "loading") throw new Error("still loading");
  });
  return controller.getState();
}
