// The map names of the Maps tab: MapInfos as the map tree keeps it, written at once for a change
// of the properties dialog, and the names typed in the map header, held until the tab's save
// writes them into MapInfos.
import { errorText, isKeptOnDisk } from "../../../foundation/host";
import { MAP_INFOS_PATH, type MapInfoEdit, type MapInfosSource } from "../../tree/mapInfosFile";
import { mapInfoEntry, type MapInfosPlain } from "../../tree/mapTree";
import { t, type WorkspaceController } from "./workspaceController";

/** The project's MapInfos as the tree keeps it, and its one way to write fields. */
export interface MapInfosAccess {
  source: MapInfosSource;
  writeFields: (edits: readonly MapInfoEdit[]) => Promise<void>;
}

/** The file's MapInfos entries with the names typed in the header but not yet written. */
export function withPendingNames(plain: MapInfosPlain, pendingNames: Readonly<Record<string, string>>): MapInfosPlain {
  const pending = Object.entries(pendingNames);
  if (pending.length === 0) return plain;
  const shown: MapInfosPlain = { ...plain };
  for (const [id, name] of pending) shown[id] = { ...(mapInfoEntry(plain, Number(id)) ?? {}), name };
  return shown;
}

function withoutWritten(
  current: Readonly<Record<string, string>>,
  written: Readonly<Record<string, string>>,
): Record<string, string> {
  return Object.fromEntries(Object.entries(current).filter(([id, name]) => written[id] !== name));
}

export class MapNames {
  private mapInfos: MapInfosAccess = {
    source: { state: "missing", doc: null, plain: {} },
    writeFields: async () => {},
  };

  constructor(private readonly workspace: WorkspaceController) {}

  setMapInfos(access: MapInfosAccess): void {
    this.mapInfos = access;
  }

  /**
   * Writes MapInfos fields at once; a failure is shown and passed on, and MapInfos stays as the
   * file has it. Kept outside changes are only passed on: the properties dialog shows them.
   */
  async writeMapInfos(edits: readonly MapInfoEdit[]): Promise<void> {
    try {
      await this.mapInfos.writeFields(edits);
    } catch (error) {
      if (!isKeptOnDisk(error)) this.reportMapInfosFailure(error);
      throw errorText(error);
    }
  }

  /** A MapInfos change that was not written; another program's text kept is no error. */
  reportMapInfosFailure(error: unknown): void {
    if (isKeptOnDisk(error)) this.workspace.notify(error.message, "info");
    else this.workspace.notify(t("maps.mapInfosWriteFailed", { error: errorText(error) }), "error");
  }

  dropPendingName(id: number): void {
    const { [String(id)]: _dropped, ...rest } = this.workspace.getState().pendingNames;
    void _dropped;
    this.workspace.set({ pendingNames: rest });
  }

  /** MapInfos as shown: the file's entries with the names typed in the header. */
  shownMapInfos(): MapInfosPlain {
    return withPendingNames(this.mapInfos.source.plain, this.workspace.getState().pendingNames);
  }

  /** The name typed in the header; written into MapInfos by the next save. */
  renameMap(name: string): void {
    const id = this.workspace.mapId();
    if (id === null) return;
    this.workspace.set({ pendingNames: { ...this.workspace.getState().pendingNames, [String(id)]: name } });
    this.workspace.changed();
  }

  /** The header's name: MapInfos's (with a typed one), else the file name without ".yaml". */
  mapName(): string {
    const file = this.workspace.getState().currentFile ?? "";
    const id = this.workspace.mapId();
    const name = id === null ? undefined : mapInfoEntry(this.shownMapInfos(), id)?.name;
    return typeof name === "string" ? name : file.replace(/\.yaml$/, "");
  }

  /**
   * The save's part: the names typed, written into MapInfos. Answers the file written (none when
   * no name waits, or when the user kept another program's MapInfos, which the tree then shows).
   */
  async writePendingNames(): Promise<string[]> {
    const names = this.workspace.getState().pendingNames;
    const edits = Object.entries(names).map(([id, name]) => ({ id: Number(id), fields: { name } }));
    if (edits.length === 0) return [];
    let written = true;
    try {
      await this.mapInfos.writeFields(edits);
    } catch (error) {
      if (!isKeptOnDisk(error)) {
        console.error("Failed to save map YAML:", error);
        throw errorText(error);
      }
      // The names typed give way to the file another program wrote, as the tree now shows it.
      this.reportMapInfosFailure(error);
      written = false;
    }
    this.workspace.set({ pendingNames: withoutWritten(this.workspace.getState().pendingNames, names) });
    return written ? [MAP_INFOS_PATH] : [];
  }
}
