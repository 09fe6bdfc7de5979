// The column of screen buttons on the left; it widens over the screen while pointed at, or while
// the keyboard focus is in it. A click lets it narrow at once, so that the pointer on its way to
// the screen beside it does not land on another entry.
import { memo, useState } from "react";
import { useTranslation } from "react-i18next";
import type { EngineType } from "../foundation/model";
import { isShownBy, sidebarEntries, type ScreenEntry, type SidebarSection } from "./screenList";
import type { Counts, TabId } from "./shellTypes";

const SECTION_TITLES: Array<[SidebarSection, string]> = [
  ["gameLogic", "sidebar.gameLogic"],
  ["database", "sidebar.database"],
];

// Labels, titles and counts show only while the sidebar is widened.
const FADE = "opacity-0 transition-opacity duration-200 group-has-[:focus-visible]/sidebar:opacity-100";
const FADE_ON_HOVER = `${FADE} group-hover/sidebar:opacity-100`;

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
  fade,
  onSelect,
}: {
  entry: ScreenEntry;
  active: boolean;
  count: number | undefined;
  fade: string;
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
      // A pointer press leaves the focus where it is: only keyboard focus keeps the sidebar wide.
      onMouseDown={(event) => event.preventDefault()}
      onClick={() => onSelect(entry.id)}
      className={`flex h-9 w-full items-center gap-3 rounded-md px-2.5 text-left text-xs ${
        active
          ? "bg-amber-500/15 text-amber-600 dark:text-amber-400"
          : "text-slate-600 hover:bg-slate-200 dark:text-slate-300 dark:hover:bg-white/5"
      }`}
    >
      <Icon className="h-4 w-4 shrink-0" />
      <span className={`${fade} flex-1 truncate`}>{label}</span>
      {count !== undefined && count > 0 && (
        <span className={`${fade} font-mono text-[10px] ${active ? "text-amber-500" : "text-slate-400"}`}>{count}</span>
      )}
    </button>
  );
}

function AppSidebarView({ currentTab, engineType, onTabSelect, databaseCounts }: AppSidebarProps) {
  const { t } = useTranslation();
  // Set by a click, cleared when the pointer leaves: no widening under the pointer meanwhile.
  const [narrowed, setNarrowed] = useState(false);
  const fade = narrowed ? FADE : FADE_ON_HOVER;
  const select = (id: TabId) => {
    setNarrowed(true);
    onTabSelect(id);
  };
  const button = (entry: ScreenEntry, counted: boolean) => (
    <EntryButton
      key={entry.id}
      entry={entry}
      active={isShownBy(entry, currentTab)}
      count={counted ? databaseCounts[entry.id] : undefined}
      fade={fade}
      onSelect={select}
    />
  );
  return (
    <div className="relative w-14 shrink-0">
      <nav
        data-testid="sidebar"
        data-narrowed={narrowed || undefined}
        onMouseLeave={() => setNarrowed(false)}
        className={`group/sidebar absolute inset-y-0 left-0 z-30 flex w-14 flex-col overflow-hidden border-r border-slate-200 bg-white p-1.5 transition-[width] duration-200 has-[:focus-visible]:w-56 dark:border-white/10 dark:bg-[#1a1a24] ${
          narrowed ? "" : "hover:w-56"
        }`}
      >
        {/* The groups scroll in a short window; Settings stays in reach at the bottom. */}
        <div className="min-h-0 flex-1 overflow-x-hidden overflow-y-auto">
          {SECTION_TITLES.map(([section, titleKey]) => (
            <div key={section} className="mb-2">
              <div
                className={`${fade} h-5 truncate px-2.5 text-[10px] font-semibold tracking-wide text-slate-400 uppercase`}
              >
                {t(titleKey)}
              </div>
              {sidebarEntries(section, engineType, databaseCounts).map((entry) => button(entry, true))}
            </div>
          ))}
        </div>
        <div className="shrink-0 border-t border-slate-200 pt-1.5 dark:border-white/10">
          {sidebarEntries("footer", engineType, databaseCounts).map((entry) => button(entry, false))}
        </div>
      </nav>
    </div>
  );
}

export const AppSidebar = memo(AppSidebarView);
