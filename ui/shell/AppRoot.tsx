// The page's top component: header, banner, sidebar, the routed screen and the overlays.
import { lazy, Suspense, useEffect, useState, useSyncExternalStore } from "react";
import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";
import { handleShortcut, performAction } from "./actions";
import { AppHeader } from "./AppHeader";
import { BusyOverlay } from "./BusyOverlay";
import type { ProjectHooks } from "./projectOpening";
import { createShell, type Shell } from "./shell";
import type { ShellState } from "./shellState";
import { SyncBanner } from "./SyncBanner";
import { Toast } from "./Toast";
import { WelcomeScreen } from "./WelcomeScreen";

type ProjectAreaModule = typeof import("./ProjectArea");
let loadedArea: ProjectAreaModule | null = null;
const projectArea = () =>
  import("./ProjectArea").then((area) => {
    loadedArea = area;
    return area;
  });
const AppSidebar = lazy(() => projectArea().then((area) => ({ default: area.AppSidebar })));
const GlobalSearchDialog = lazy(() => projectArea().then((area) => ({ default: area.GlobalSearchDialog })));

function LoadingProject({ path }: { path: string }) {
  const { t } = useTranslation();
  return (
    <div data-testid="loading-project" className="flex h-full flex-col items-center justify-center gap-3">
      <Loader2 className="h-8 w-8 animate-spin text-amber-500" />
      <div className="text-sm">{t("app.loadingProject")}</div>
      <div className="font-mono text-xs text-slate-500">{path}</div>
    </div>
  );
}

/**
 * The screens' module once it has loaded (the shell loads it while a project opens). The screen
 * is rendered from it directly: a lazy component would suspend once more when the loading screen
 * ends, and the page would hold the loaded screen back for a while before showing it.
 */
function useProjectArea(wanted: boolean): ProjectAreaModule | null {
  const [area, setArea] = useState(loadedArea);
  useEffect(() => {
    if (!wanted || area) return;
    let live = true;
    void projectArea().then((loaded) => live && setArea(loaded));
    return () => {
      live = false;
    };
  }, [wanted, area]);
  return area ?? loadedArea;
}

/** Starts the shown screen's first work and answers the files it reads first. */
async function firstScreenWork(state: ShellState): Promise<readonly string[]> {
  const area = await projectArea();
  area.prepareFirstScreen(state);
  return area.firstScreenReads(state);
}

/**
 * The search index loads once the opened project's first screen is drawn and its counts are
 * filled, so that the dialog finds it loaded or loading; what was kept of a project goes with it.
 */
function searchIndexHooks(current: () => ShellState): ProjectHooks {
  return {
    projectReady: (state) =>
      void projectArea().then((area) => {
        const { projectPath, mapFiles, engineType } = current();
        if (projectPath === state.projectPath) void area.loadSearchSource(projectPath, mapFiles, engineType);
      }),
    projectLeft: () => loadedArea?.forgetSearchSource(),
  };
}

export function AppRoot() {
  const [shell] = useState(() => {
    const created: Shell = createShell({
      firstScreenReads: firstScreenWork,
      hooks: searchIndexHooks(() => created.getState()),
    });
    return created;
  });
  // The same snapshot serves the pre-rendered start page, so that hydration finds what it drew.
  const state = useSyncExternalStore(shell.subscribe, shell.getState, shell.getState);

  useEffect(() => {
    void shell.project.start();
  }, [shell]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => handleShortcut(event, shell);
    const onFocus = () => void shell.project.checkOutsideChanges();
    window.addEventListener("keydown", onKey);
    window.addEventListener("focus", onFocus);
    return () => {
      window.removeEventListener("keydown", onKey);
      window.removeEventListener("focus", onFocus);
    };
  }, [shell]);

  const hasProject = state.projectPath !== "";
  const area = useProjectArea(hasProject);
  return (
    <div className="flex h-screen w-screen flex-col overflow-hidden">
      <AppHeader
        projectPath={state.projectPath}
        engineType={state.engineType}
        onProjectPathChange={(path) => void shell.project.requestProject(path)}
        hasUnsavedChanges={state.dirty}
        onSave={() => performAction("save", shell)}
        onExport={() => performAction("export", shell)}
        onPlaytest={() => performAction("playtest", shell)}
        isProcessing={state.busy}
        isExporting={state.exporting}
        isSaving={state.saving}
        isLoadingProject={state.loadingProject}
        onOpenGlobalSearch={() => performAction("openSearch", shell)}
        canPlaytest={state.playtestStatus.available}
        playtestRunnerType={state.playtestStatus.runner_type}
      />
      {state.syncBanner && (
        <SyncBanner
          newerFile={state.syncBanner.newerFile}
          busy={state.busy}
          unpacking={state.unpacking}
          onUnpack={() => void shell.sync.unpackProject()}
          onDismiss={shell.sync.dismissBanner}
        />
      )}
      <div className="flex min-h-0 flex-1">
        {hasProject && (
          <div className={state.loadingProject ? "pointer-events-none flex opacity-50" : "flex"}>
            <Suspense fallback={null}>
              <AppSidebar
                currentTab={state.currentTab}
                engineType={state.engineType}
                onTabSelect={shell.screen.switchTab}
                databaseCounts={state.counts}
              />
            </Suspense>
          </div>
        )}
        <main className="relative min-w-0 flex-1 overflow-hidden">
          {!hasProject ? (
            <WelcomeScreen
              key={state.recentVersion}
              onSelectProject={(path) => void shell.project.requestProject(path)}
            />
          ) : state.loadingProject || !area ? (
            <LoadingProject path={state.projectPath} />
          ) : (
            <area.ScreenArea state={state} shell={shell} />
          )}
        </main>
      </div>
      {(hasProject || state.searchOpen) && (
        <Suspense fallback={null}>
          <GlobalSearchDialog
            isOpen={state.searchOpen}
            onClose={shell.navigation.closeSearch}
            projectPath={state.projectPath}
            mapFiles={state.mapFiles}
            engineType={state.engineType}
            initialFilter={state.searchFilter}
            onNavigate={(result) => void shell.navigation.navigate(result)}
            onSaveBeforeReplace={shell.screen.saveCurrentTab}
            onFilesReplaced={shell.files.afterFilesReplaced}
          />
        </Suspense>
      )}
      <Toast message={state.toast} onDismiss={shell.notices.dismissToast} />
      <BusyOverlay overlay={state.overlay} />
    </div>
  );
}
