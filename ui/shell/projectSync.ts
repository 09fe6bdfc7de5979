// The project's data and the engine's: the automatic first unpack, export (packing the files into
// the engine's data), unpacking the data again from the banner, and playtests, which play the
// packed data (packed first when the files are newer) with a runner that the project brought
// started only after the user said yes to it (runnerApproval.ts).
import i18next from "i18next";
import {
  askYesNo,
  checkPlaytestStatus,
  checkProjectSync,
  clearProjectCaches,
  dismissProjectSync,
  projectWriteCount,
  runPlaytest,
  runRvpacker,
} from "../foundation/host/services";
import { hostAnswer, hostErrorText, hostText, type HostAnswer } from "./hostAnswers";
import { yamlNewerThanData } from "./projectCheck";
import type { ProjectFiles } from "./projectFiles";
import { RunnerApprovals, type RunnerVerdict } from "./runnerApproval";
import type { ShellNotices } from "./shellNotices";
import type { ShellStore } from "./shellState";
import { DRAW_PAUSE_MS, type ShownScreen } from "./shownScreen";
import { atLeast, sleep } from "./timing";

const AUTO_UNPACK_MIN_MS = 600;
const SYNC_MIN_MS = 800;

// What the overlay and the toast say while an export or an unpack runs.
const LONG_RUNS = {
  exporting: { title: "app.syncingToRpgMaker", description: "app.syncingToRpgMakerDesc", toast: "app.exportingData" },
  unpacking: {
    title: "app.syncingFromRpgMaker",
    description: "app.syncingFromRpgMakerDesc",
    toast: "app.unpackingData",
  },
} as const;

function t(key: string, options?: Record<string, unknown>): string {
  return i18next.t(key, options);
}

export class ProjectSync {
  /** The page's write count when Data last matched the files (opened, packed). */
  private packedWrites = 0;
  private readonly runnerApprovals = new RunnerApprovals((runnerPath) =>
    askYesNo(t("app.projectRunnerPrompt", { path: runnerPath })),
  );

  constructor(
    private readonly store: ShellStore,
    private readonly notices: ShellNotices,
    private readonly screen: ShownScreen,
    private readonly files: ProjectFiles,
  ) {}

  /** A project opened: its Data counts as matching the files as they are. */
  dataMatchesFiles(path: string): void {
    this.packedWrites = projectWriteCount(path);
  }

  /** The first unpack of a project that has binary data and no YAML yet. */
  async autoUnpack(path: string): Promise<void> {
    const description = t("sync.autoUnpacking");
    // The overlay tells what runs; the toast says how it ended.
    this.store.set({ busy: true, overlay: { title: t("app.syncingFromRpgMaker"), description } });
    this.notices.showToast(description, "info", 0);
    try {
      await atLeast(runRvpacker("unpack", path), AUTO_UNPACK_MIN_MS);
      this.notices.showToast(t("sync.autoUnpackSuccess"), "success");
    } catch (error) {
      this.notices.showToast(t("app.unpackFailed", { error: hostErrorText(error) }), "error");
    } finally {
      clearProjectCaches();
      this.store.set({ busy: false, overlay: null });
    }
  }

  /** An export or unpack starts: the overlay and the toast that tell what runs, drawn before it runs. */
  private async showLongRun(run: keyof typeof LONG_RUNS): Promise<void> {
    const keys = LONG_RUNS[run];
    this.store.set({ busy: true, [run]: true, overlay: { title: t(keys.title), description: t(keys.description) } });
    this.notices.showToast(t(keys.toast), "info", 0);
    await sleep(DRAW_PAUSE_MS);
  }

  /**
   * Saves the shown screen and packs everything behind the overlay. The pack's answer, or null
   * after its error toast.
   */
  private async pack(path: string): Promise<HostAnswer | null> {
    await this.showLongRun("exporting");
    try {
      await this.screen.saveBeforePack();
      const writes = projectWriteCount(path);
      const res = await atLeast(runRvpacker("pack", path), SYNC_MIN_MS);
      this.packedWrites = writes;
      this.store.set({ syncBanner: null });
      return hostAnswer(res);
    } catch (error) {
      this.notices.showToast(t("app.exportFailed", { error: hostErrorText(error) }), "error");
      return null;
    } finally {
      this.store.set({ busy: false, exporting: false, overlay: null });
    }
  }

  readonly exportProject = async (): Promise<void> => {
    const { projectPath, busy, exporting } = this.store.getState();
    if (projectPath === "" || busy || exporting) return;
    const answer = await this.pack(projectPath);
    if (answer)
      this.notices.showNotice({
        text: t("app.exportedSuccess", { res: answer.text }),
        type: "success",
        warning: answer.warning,
      });
  };

  readonly unpackProject = async (): Promise<void> => {
    const { projectPath, busy, unpacking, dirty } = this.store.getState();
    if (projectPath === "" || busy || unpacking) return;
    if (dirty && !(await askYesNo(t("app.unsavedChangesPrompt")))) return;
    await this.showLongRun("unpacking");
    try {
      const res = await atLeast(runRvpacker("unpack", projectPath), SYNC_MIN_MS);
      this.store.set({ syncBanner: null });
      this.notices.showToast(t("app.unpackedSuccess", { res: hostText(res) }), "success");
      await this.files.afterFilesReplaced();
    } catch (error) {
      this.notices.showToast(t("app.unpackFailed", { error: hostErrorText(error) }), "error");
    } finally {
      this.store.set({ busy: false, unpacking: false, overlay: null });
    }
  };

  readonly dismissBanner = (): void => {
    this.store.set({ syncBanner: null });
    void dismissProjectSync(this.store.getState().projectPath);
  };

  // ---- playtests ----

  readonly refreshPlaytestStatus = async (): Promise<void> => {
    const path = this.store.getState().projectPath;
    if (path === "") return;
    try {
      const status = await checkPlaytestStatus(path);
      if (this.store.getState().projectPath === path) this.store.set({ playtestStatus: status });
    } catch (error) {
      console.error("Failed to check runner status:", error);
    }
  };

  /** Whether the runner would play data older than the files: the page wrote, or the YAML is newer. */
  private async packDue(path: string): Promise<boolean> {
    if (projectWriteCount(path) !== this.packedWrites) return true;
    return yamlNewerThanData(await checkProjectSync(path));
  }

  /** The runner as the host finds it now, and whether it may start: one the project brought is asked for. */
  private async runnerVerdict(path: string): Promise<RunnerVerdict> {
    this.store.set({ busy: true });
    try {
      const status = await checkPlaytestStatus(path);
      if (this.store.getState().projectPath !== path) return { start: false };
      this.store.set({ playtestStatus: status });
      const verdict = await this.runnerApprovals.verdict(path, status);
      return this.store.getState().projectPath === path ? verdict : { start: false };
    } finally {
      this.store.set({ busy: false });
    }
  }

  readonly startPlaytest = async (): Promise<void> => {
    const path = this.store.getState().projectPath;
    if (path === "" || this.store.getState().busy) return;
    const runner = await this.runnerVerdict(path);
    if (!runner.start) return;
    if (this.store.getState().dirty && !(await this.screen.saveCurrentTab())) return;
    if (this.store.getState().busy) return;
    let warning: string | undefined;
    if (await this.packDue(path)) {
      // The runner plays Data: a failed pack launches nothing.
      const answer = await this.pack(path);
      if (!answer) return;
      warning = answer.warning;
    }
    this.store.set({ busy: true });
    this.notices.showToast(t("app.launchingEngine"), "info");
    try {
      const answer = await runPlaytest(path, runner.approvedRunnerPath);
      this.notices.showNotice({ text: hostText(answer), type: "success", warning });
    } catch (error) {
      this.notices.showToast(t("app.playtestError", { error: hostErrorText(error) }), "error");
    } finally {
      this.store.set({ busy: false });
    }
  };
}
