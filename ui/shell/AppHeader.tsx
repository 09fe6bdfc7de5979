// The bar across the top: engine badge, name and version, project chooser, and the main actions.
import { useTranslation } from "react-i18next";
import { Folder, FolderOpen, Loader2, Moon, Play, RefreshCw, Save, Search, Sun } from "lucide-react";
import { openProjectFolder, selectProjectDirectory, type EngineType } from "../foundation/host/services";
import { useTheme } from "../foundation/page/theme";
import { version } from "../../package.json";
import { folderName } from "./recentProjects";

const PAGE_VERSION: string = version;

interface EngineBadge {
  text: string;
  tooltipKey: string;
  className: string;
}

function engineBadge(engineType: EngineType | string): EngineBadge {
  switch (engineType) {
    case "vxace":
      return { text: "Ace", tooltipKey: "header.engineAce", className: "from-blue-600 to-red-300" };
    case "vx":
      return { text: "VX", tooltipKey: "header.engineVx", className: "from-pink-800 to-pink-300" };
    case "xp":
      return { text: "XP", tooltipKey: "header.engineXp", className: "from-orange-500 to-[#602e0e]" };
    default:
      return { text: "Velk", tooltipKey: "header.engineDefault", className: "from-slate-600 to-slate-800" };
  }
}

export interface AppHeaderProps {
  projectPath: string;
  engineType: EngineType;
  onProjectPathChange: (path: string) => void;
  hasUnsavedChanges: boolean;
  onSave: () => void;
  onExport: () => void;
  onPlaytest: () => void;
  isProcessing: boolean;
  isExporting?: boolean;
  isSaving?: boolean;
  isLoadingProject?: boolean;
  onOpenGlobalSearch: () => void;
  canPlaytest?: boolean;
  playtestRunnerType: string | null;
  onOpenProjectFolder?: () => void;
}

const ICON_BUTTON =
  "flex h-8 w-8 items-center justify-center rounded-md text-slate-500 hover:bg-slate-200 disabled:cursor-not-allowed disabled:opacity-40 dark:text-slate-400 dark:hover:bg-white/10";
const ACTION_BUTTON =
  "flex h-8 items-center gap-1.5 rounded-md px-3 text-xs font-semibold transition-colors disabled:cursor-not-allowed disabled:opacity-40";

export function AppHeader(props: AppHeaderProps) {
  const { t } = useTranslation();
  const { theme, toggleTheme } = useTheme();
  const {
    projectPath,
    engineType,
    hasUnsavedChanges,
    isProcessing,
    isExporting = false,
    isSaving = false,
    isLoadingProject = false,
    canPlaytest = false,
  } = props;
  const hasProject = projectPath !== "";
  const badge = engineBadge(engineType);

  const browse = async () => {
    const chosen = await selectProjectDirectory(projectPath);
    if (chosen) props.onProjectPathChange(chosen);
  };
  const openFolder = () =>
    props.onOpenProjectFolder ? props.onOpenProjectFolder() : void openProjectFolder(projectPath);

  const projectLabel = isLoadingProject
    ? t("header.loadingProject")
    : hasProject
      ? folderName(projectPath)
      : t("header.noProjectOpen");
  const exportDisabled = !hasProject || isLoadingProject || isSaving || (isProcessing && !isExporting);
  const saveDisabled =
    !hasProject || isExporting || isLoadingProject || (!hasUnsavedChanges && !isSaving) || (isProcessing && !isSaving);
  const saveHighlighted = hasUnsavedChanges && hasProject;

  return (
    <header className="flex h-12 shrink-0 items-center gap-3 border-b border-slate-200 bg-white px-3 dark:border-white/10 dark:bg-[#1a1a24]">
      {hasProject && (
        <span
          title={t(badge.tooltipKey)}
          data-testid="engine-badge"
          className={`rounded-md bg-gradient-to-br px-2 py-1 text-xs font-bold text-white ${badge.className}`}
        >
          {badge.text}
        </span>
      )}
      <div className="flex flex-col leading-tight">
        <span className="text-sm font-bold">{t("app.title")}</span>
        <span className="text-[10px] text-slate-500" title={t("header.versionTooltip", { version: PAGE_VERSION })}>
          {t("app.version", { version: PAGE_VERSION })}
        </span>
      </div>
      <button
        type="button"
        data-testid="project-button"
        onClick={browse}
        disabled={isProcessing || isLoadingProject}
        title={hasProject ? t("header.projectPathTitle", { path: projectPath }) : t("header.selectProjectTooltip")}
        className={`flex h-8 max-w-72 items-center gap-2 rounded-md border px-2 text-xs disabled:opacity-60 ${
          isLoadingProject
            ? "cursor-wait border-amber-500 bg-amber-500/10 text-amber-600"
            : "border-slate-200 hover:bg-slate-100 dark:border-white/10 dark:hover:bg-white/5"
        }`}
      >
        {isLoadingProject ? <Loader2 className="h-3.5 w-3.5 animate-spin" /> : <Folder className="h-3.5 w-3.5" />}
        <span className="truncate font-medium">{projectLabel}</span>
        <span className="rounded bg-slate-200 px-1 text-[9px] uppercase dark:bg-white/10">{t("header.browse")}</span>
      </button>
      {hasProject && (
        <button
          type="button"
          className={ICON_BUTTON}
          onClick={openFolder}
          disabled={isProcessing || isLoadingProject}
          title={t("header.openProjectFolder")}
          aria-label={t("header.openProjectFolder")}
        >
          <FolderOpen className="h-4 w-4" />
        </button>
      )}
      {hasProject && (
        <button
          type="button"
          className={ICON_BUTTON}
          onClick={props.onOpenGlobalSearch}
          title={t("globalSearch.title")}
          aria-label={t("globalSearch.title")}
        >
          <Search className="h-4 w-4" />
        </button>
      )}
      <div className="flex-1" />
      <button
        type="button"
        className={ICON_BUTTON}
        onClick={toggleTheme}
        data-testid="theme-toggle"
        title={theme === "dark" ? t("header.themeToggleLight") : t("header.themeToggleDark")}
        aria-label={theme === "dark" ? t("header.themeToggleLight") : t("header.themeToggleDark")}
      >
        {theme === "dark" ? <Sun className="h-4 w-4" /> : <Moon className="h-4 w-4" />}
      </button>
      <button
        type="button"
        data-testid="export-button"
        onClick={props.onExport}
        disabled={exportDisabled}
        title={isExporting ? t("header.syncingTooltip") : t("header.exportTooltip")}
        className={`${ACTION_BUTTON} ${
          isExporting
            ? "bg-amber-500 text-white"
            : "border border-slate-200 hover:bg-slate-100 dark:border-white/10 dark:hover:bg-white/5"
        }`}
      >
        {isExporting ? <Loader2 className="h-3.5 w-3.5 animate-spin" /> : <RefreshCw className="h-3.5 w-3.5" />}
        {isExporting ? t("header.syncingButton") : t("header.exportButton")}
      </button>
      <button
        type="button"
        data-testid="save-button"
        onClick={props.onSave}
        disabled={saveDisabled}
        title={hasUnsavedChanges ? t("header.saveTooltip") : t("header.noChangesTooltip")}
        className={`${ACTION_BUTTON} relative ${
          saveHighlighted
            ? "bg-amber-500 text-white hover:bg-amber-600"
            : "border border-slate-200 dark:border-white/10"
        }`}
      >
        {isSaving ? <Loader2 className="h-3.5 w-3.5 animate-spin" /> : <Save className="h-3.5 w-3.5" />}
        {isSaving ? t("header.savingButton") : t("header.saveButton")}
        {saveHighlighted && !isSaving && (
          <span
            data-testid="unsaved-dot"
            className="absolute -top-0.5 -right-0.5 h-2 w-2 animate-pulse rounded-full bg-white"
          />
        )}
      </button>
      {canPlaytest && (
        <button
          type="button"
          data-testid="playtest-button"
          onClick={props.onPlaytest}
          disabled={isProcessing || !hasProject}
          title={props.playtestRunnerType === "game_exe" ? t("header.playtestTooltipExe") : t("header.playtestTooltip")}
          className={`${ACTION_BUTTON} bg-emerald-600 text-white hover:bg-emerald-700`}
        >
          {isProcessing ? <Loader2 className="h-3.5 w-3.5 animate-spin" /> : <Play className="h-3.5 w-3.5" />}
          {t("header.playtestButton")}
        </button>
      )}
    </header>
  );
}
