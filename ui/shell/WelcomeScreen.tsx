// Shown without an open project: the logo, a button to open a folder and the recent projects.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Folder, FolderOpen, X } from "lucide-react";
import { selectProjectDirectory } from "../foundation/host/services";
import { clearRecentProjects, folderName, loadRecentProjects, removeRecentProject } from "./recentProjects";

export interface WelcomeScreenProps {
  onSelectProject: (path: string) => void;
}

export function WelcomeScreen({ onSelectProject }: WelcomeScreenProps) {
  const { t } = useTranslation();
  const [recent, setRecent] = useState<string[]>(loadRecentProjects);

  const openFolder = async () => {
    const chosen = await selectProjectDirectory("");
    if (chosen) onSelectProject(chosen);
  };

  return (
    <div className="flex h-full w-full items-start justify-center overflow-y-auto p-8">
      <div className="mt-[8vh] flex w-full max-w-2xl flex-col items-center gap-5" data-testid="welcome">
        <img src="/velk-studio.png" alt={t("app.title")} className="h-20 w-20 rounded-2xl" />
        <h1 className="text-3xl font-bold">{t("welcome.title")}</h1>
        <div className="flex flex-col items-center gap-2">
          <button
            type="button"
            onClick={openFolder}
            className="flex items-center gap-2 rounded-lg bg-amber-500 px-5 py-2.5 text-sm font-semibold text-white hover:bg-amber-600"
          >
            <FolderOpen className="h-4 w-4" />
            {t("welcome.openProject")}
          </button>
          <p className="text-xs text-slate-500">{t("welcome.openProjectHint")}</p>
        </div>
        {recent.length > 0 && (
          <section className="w-full rounded-xl border border-slate-200 bg-white dark:border-white/10 dark:bg-[#1a1a24]">
            <div className="flex items-center justify-between border-b border-slate-200 px-4 py-2.5 dark:border-white/10">
              <h2 className="text-sm font-semibold">{t("welcome.recentProjects")}</h2>
              <button
                type="button"
                className="text-xs text-amber-600 hover:underline dark:text-amber-400"
                onClick={() => {
                  clearRecentProjects();
                  setRecent([]);
                }}
              >
                {t("welcome.clearRecents")}
              </button>
            </div>
            <ul>
              {recent.map((path) => (
                <li key={path} className="group relative">
                  <button
                    type="button"
                    onClick={() => onSelectProject(path)}
                    className="flex w-full items-center gap-3 px-4 py-2.5 text-left hover:bg-slate-100 dark:hover:bg-white/5"
                  >
                    <Folder className="h-4 w-4 shrink-0 text-amber-500" />
                    <span className="min-w-0 flex-1">
                      <span className="block truncate text-sm font-medium">{folderName(path)}</span>
                      <span className="block truncate font-mono text-[11px] text-slate-500">{path}</span>
                    </span>
                  </button>
                  <button
                    type="button"
                    title={t("welcome.removeRecentTooltip")}
                    aria-label={t("welcome.removeRecentTooltip")}
                    onClick={() => setRecent(removeRecentProject(path))}
                    className="absolute top-1/2 right-3 -translate-y-1/2 rounded p-1 text-slate-400 opacity-0 group-hover:opacity-100 hover:bg-slate-200 focus:opacity-100 dark:hover:bg-white/10"
                  >
                    <X className="h-3.5 w-3.5" />
                  </button>
                </li>
              ))}
            </ul>
          </section>
        )}
      </div>
    </div>
  );
}
