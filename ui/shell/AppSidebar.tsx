// The column of screen buttons on the left; it widens over the screen while pointed at.
import { memo } from "react";
import { useTranslation } from "react-i18next";
import type { EngineType } from "../foundation";
import { isShownBy, sidebarEntries, type ScreenEntry, type SidebarSection } from "./screenList";
import type { Counts, TabId } from "./shellTypes";

const SECTION_TITLES: Array<[SidebarSection, string]> = [
  ["gameLogic", "sidebar.gameLogic"],
  ["database", "sidebar.database"],
];

// Labels, titles and counts show only while the sidebar is widened.
const FADE =
  "opacity-0 transition-opacity duration-200 group-hover/sidebar:opacity-100 group-focus-within/sidebar:opacity-100";

export interface AppSidebarProps {
  currentTab: TabId;
  engineType: EngineType;
  onTabSelect: (id: TabId) => void;
  databaseCounts: Counts;
}

function EntryButton({
  entry,
  active,
  count,
  onSelect,
}: {
  entry: ScreenEntry;
  active: boolean;
  count: number | undefined;
  onSelect: (id: TabId) => void;
}) {
  const { t } = useTranslation();
  const label = t(entry.labelKey);
  const Icon = entry.icon;
  return (
    <button
      type="button"
      title={label}
      aria-label={label}
      aria-current={active ? "page" : undefined}
      data-tab={entry.id}
      onClick={() => onSelect(entry.id)}
      className={`flex h-9 w-full items-center gap-3 rounded-md px-2.5 text-left text-xs ${
        active
          ? "bg-amber-500/15 text-amber-600 dark:text-amber-400"
          : "text-slate-600 hover:bg-slate-200 dark:text-slate-300 dark:hover:bg-white/5"
      }`}
    >
      <Icon className="h-4 w-4 shrink-0" />
      <span className={`${FADE} flex-1 truncate`}>{label}</span>
      {count !== undefined && count > 0 && (
        <span className={`${FADE} font-mono text-[10px] ${active ? "text-amber-500" : "text-slate-400"}`}>{count}</span>
      )}
    </button>
  );
}

function AppSidebarView({ currentTab, engineType, onTabSelect, databaseCounts }: AppSidebarProps) {
  const { t } = useTranslation();
  const button = (entry: ScreenEntry, counted: boolean) => (
    <EntryButton
      key={entry.id}
      entry={entry}
      active={isShownBy(entry, currentTab)}
      count={counted ? databaseCounts[entry.id] : undefined}
      onSelect={onTabSelect}
    />
  );
  return (
    <div className="relative w-14 shrink-0">
      <nav
        data-testid="sidebar"
        className="group/sidebar absolute inset-y-0 left-0 z-30 flex w-14 flex-col overflow-x-hidden overflow-y-auto border-r border-slate-200 bg-white p-1.5 transition-[width] duration-200 hover:w-56 focus-within:w-56 dark:border-white/10 dark:bg-[#1a1a24]"
      >
        {SECTION_TITLES.map(([section, titleKey]) => (
          <div key={section} className="mb-2">
            <div className={`${FADE} h-5 truncate px-2.5 text-[10px] font-semibold tracking-wide text-slate-400 uppercase`}>
              {t(titleKey)}
            </div>
            {sidebarEntries(section, engineType, databaseCounts).map((entry) => button(entry, true))}
          </div>
        ))}
        <div className="flex-1" />
        {sidebarEntries("footer", engineType, databaseCounts).map((entry) => button(entry, false))}
      </nav>
    </div>
  );
}

export const AppSidebar = memo(AppSidebarView);
