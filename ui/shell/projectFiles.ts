// The open project's lists in the shell's state (scripts, map files, the icon sheet) and the
// sidebar's counts: read when it opens, again when a screen changed them, and afresh, with the
// screens created anew, when its files were replaced on disk. The reading is projectLists.ts's,
// loaded with the first project.
import {
  clearProjectCaches,
  listScriptFiles,
  readFileBase64,
  shareReadsWhileOpening,
} from "../foundation/host/services";
import type { SearchNavigation } from "./searchNavigation";
import type { ShellStore } from "./shellState";
import type { ShownScreen } from "./shownScreen";

type ProjectDocuments = typeof import("./projectDocuments");

export class ProjectFiles {
  /** The YAML documents' code, there from the first project on. */
  private documents: ProjectDocuments | null = null;
  /** Ends the sharing of the opening's reads (files replaced on disk must be read again). */
  private endOpeningShare: () => void = () => {};

  constructor(
    private readonly store: ShellStore,
    private readonly screen: ShownScreen,
    private readonly navigation: SearchNavigation,
  ) {}

  async loadDocuments(): Promise<ProjectDocuments> {
    this.documents ??= await import("./projectDocuments");
    return this.documents;
  }

  /** From here on until the returned function is called, the opening reads each file once. */
  shareOpeningReads(path: string): () => void {
    const end = shareReadsWhileOpening(path);
    this.endOpeningShare = end;
    return end;
  }

  /** The lists; the YAML file names once listed (null when the listing failed). */
  async loadProjectLists(path: string): Promise<string[] | null> {
    if (path === "") {
      this.store.set({ iconSetBase64: "", scripts: [], mapFiles: [], counts: {} });
      return null;
    }
    const alive = this.store.currentRun();
    const { loadYamlLists, scriptCount } = await this.loadDocuments();
    readFileBase64(path, "Graphics/System/IconSet.png").then(
      (iconSetBase64) => alive() && this.store.set({ iconSetBase64 }),
      (error) => console.error("IconSet not loaded:", error),
    );
    listScriptFiles(path).then(
      (scripts) =>
        alive() &&
        this.store.set({ scripts, counts: { ...this.store.getState().counts, Scripts: scriptCount(scripts) } }),
      (error) => console.error("Scripts list error:", error),
    );
    try {
      const { yamlFiles, mapFiles } = await loadYamlLists(path);
      if (!alive()) return null;
      this.store.set({ mapFiles, counts: { ...this.store.getState().counts, Maps: mapFiles.length } });
      return yamlFiles;
    } catch (error) {
      console.error("YAML files list error:", error);
      return null;
    }
  }

  /** Counts the database items for the sidebar and fills them in when ready. */
  async loadCounts(path: string, yamlFiles: readonly string[]): Promise<void> {
    const alive = this.store.currentRun();
    const started = performance.now();
    const { countItems } = await this.loadDocuments();
    const { counts, countingMs } = await countItems(path, yamlFiles);
    if (!alive()) return;
    // The benchmark reads how long the page spent on the counts, and how much of it counting.
    performance.measure?.("velk:item-counts", { start: started, end: performance.now() });
    performance.measure?.("velk:item-counting", { start: started, duration: countingMs });
    const scripts = this.store.getState().counts.Scripts;
    this.store.set({ counts: scripts === undefined ? counts : { ...counts, Scripts: scripts } });
  }

  /** Reloads the lists, counts and icon sheet of the open project. */
  readonly reloadProjectLists = async (): Promise<void> => {
    const path = this.store.getState().projectPath;
    const files = await this.loadProjectLists(path);
    if (files) await this.loadCounts(path, files);
  };

  /**
   * The project's files were replaced on disk (an unpack, a replacement across files): forgets
   * cached contents, creates the screens afresh (they read their files again) and reloads the lists.
   * Unsaved changes of the shown screen are dropped; save them first.
   */
  readonly afterFilesReplaced = async (): Promise<void> => {
    this.endOpeningShare();
    clearProjectCaches();
    this.screen.forget();
    this.store.set({
      dirty: false,
      screenGeneration: this.store.getState().screenGeneration + 1,
      mapTarget: this.navigation.targetWhenShownAfresh(),
    });
    await this.reloadProjectLists();
  };
}
