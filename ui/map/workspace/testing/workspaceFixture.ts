// Test stand-ins for the workspace: its objects over the fake project, with MapInfos kept the
// way the tree's hook keeps it, and the notices and unsaved reports it made; a small project of
// two maps and a MapInfos, and edits made as the canvas makes them.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { vi } from "vitest";
import { isKeptOnDisk } from "../../../foundation/host";
import { parseYamlDocument } from "../../../foundation/yaml";
import { project, resetProject } from "../../../foundation/testing/fakeProject";
import { resetEventClipboard } from "../../mapEvents/clipboard";
import { MISSING_MAP_INFOS, loadMapInfos, writeMapInfoFields, type MapInfosSource } from "../../tree/mapInfosFile";
import type { MapSession } from "../session/mapSession";
import { createWorkspace, type WorkspaceParts } from "../session/workspace";
import type { WorkspaceController, WorkspaceDeps } from "../session/workspaceController";
import type { WorkspaceState } from "../session/workspaceState";

export const PROJECT = "/games/quest";

/** Map004 of the test projects as unpacked: a 2 x 2 gate (master 4, ghosts 5-7), an instance, an odd name. */
export function engineMap(engine: "xp" | "vx" | "vxace"): string {
  return readFileSync(join(__dirname, "../../mapEvents/testdata", `${engine}.yaml`), "utf8");
}

export interface TestWorkspace extends WorkspaceParts {
  workspace: WorkspaceParts;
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
  const workspace = createWorkspace({
    projectPath: PROJECT,
    engineType,
    notify: (text, type) => notices.push([text, type]),
    onDirtyChange: (dirty) => dirtyReports.push(dirty),
    onTargetConsumed: () => (consumed += 1),
    slices,
  });
  const { maps, names } = workspace;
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
        names.setMapInfos(access());
      }
    },
  });
  names.setMapInfos(access());
  await maps.start();
  maps.setMapFiles(mapFiles);
  return { ...workspace, workspace, notices, dirtyReports, consumed: () => consumed };
}

/** Waits until the current map is open (or could not be). */
export async function settled(controller: WorkspaceController): Promise<WorkspaceState> {
  await vi.waitFor(() => {
    const kind = controller.getState().status.kind;
    if (kind === "loading") throw new Error("still loading");
  });
  return controller.getState();
}

export const MAP4 = "YAML/Map004.yaml";
export const MAP1 = "YAML/Map001.yaml";
export const SMALL = `--- !ruby/object:RPG::Map
tileset_id: 1
width: 4
height: 3
data: !ruby/object:Table
  x: 4
  y: 3
  z: 3
  data:
${Array.from({ length: 9 }, () => "    - 0000 0000 0000 0000").join("\n")}
events: {}
`;
export const INFOS = `--- 
4: !ruby/object:RPG::MapInfo
  name: Gatehouse
  parent_id: 0
  order: 4
  expanded: true
  scroll_x: 0
  scroll_y: 0
`;

/** The fake project holds Map004 as unpacked, the small Map001 and a MapInfos naming Map004. */
export function setUpMaps(): void {
  resetProject();
  resetEventClipboard();
  project.files.set(MAP4, engineMap("vxace"));
  project.files.set(MAP1, SMALL);
  project.files.set("YAML/MapInfos.yaml", INFOS);
}

export function open(controller: WorkspaceController): MapSession {
  const session = controller.session();
  if (!session) throw new Error(`no open map: ${JSON.stringify(controller.getState().status)}`);
  return session;
}

/** Paints `id` over a rectangle of a layer in place and commits it, as the canvas does. */
export function paint(
  controller: WorkspaceController,
  layer: number,
  x0: number,
  y0: number,
  x1: number,
  y1: number,
  id: number,
) {
  const session = open(controller);
  const table = session.table!;
  for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) table.layers[layer][y * table.width + x] = id;
  controller.commitLayers(table.layers, { layer, rect: { x0, y0, x1, y1 } });
}

export function plainOf(text: string): unknown {
  return parseYamlDocument(text).plain;
}
