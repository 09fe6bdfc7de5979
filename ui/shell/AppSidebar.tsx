// The column of screen buttons on the left; it widens over the screen while pointed at.
import { memo } from "react";
import { useTranslation } from "react-i18next";
import {
  Boxes,
  Cog,
  FileCode2,
  Grid3x3,
  HeartPulse,
  Map as MapIcon,
  Package,
  Settings,
  Shield,
  Skull,
  Sparkles,
  Sword,
  ToggleLeft,
  Type,
  User,
  Users,
  Workflow,
  Wand2,
  type LucideIcon,
} from "lucide-react";
import type { EngineType } from "../foundation";
import type { Counts, TabId } from "./shellTypes";

interface SidebarEntry {
  id: TabId;
  labelKey: string;
  icon: LucideIcon;
}

interface SidebarGroup {
  titleKey: string;
  entries: SidebarEntry[];
}

const GROUPS: SidebarGroup[] = [
  {
    titleKey: "sidebar.gameLogic",
    entries: [
      { id: "Maps", labelKey: "sidebar.maps", icon: MapIcon },
      { id: "SwitchesVariables", labelKey: "sidebar.switchesVariables", icon: ToggleLeft },
      { id: "CommonEvents", labelKey: "sidebar.commonEvents", icon: Workflow },
      { id: "Scripts", labelKey: "sidebar.scripts", icon: FileCode2 },
    ],
  },
  {
    titleKey: "sidebar.database",
    entries: [
      { id: "Actors", labelKey: "sidebar.actors", icon: User },
      { id: "Classes", labelKey: "sidebar.classes", icon: Users },
      { id: "Skills", labelKey: "sidebar.skills", icon: Wand2 },
      { id: "Items", labelKey: "sidebar.items", icon: Package },
      { id: "Weapons", labelKey: "sidebar.weapons", icon: Sword },
      { id: "Armors", labelKey: "sidebar.armors", icon: Shield },
      { id: "Enemies", labelKey: "sidebar.enemies", icon: Skull },
      { id: "Troops", labelKey: "sidebar.troops", icon: Boxes },
      { id: "States", labelKey: "sidebar.states", icon: HeartPulse },
      { id: "Animations", labelKey: "sidebar.animations", icon: Sparkles },
      { id: "Tilesets", labelKey: "sidebar.tilesets", icon: Grid3x3 },
      { id: "System", labelKey: "sidebar.system", icon: Cog },
      { id: "Terms", labelKey: "sidebar.terms", icon: Type },
    ],
  },
];

// Labels, titles and counts show only while the sidebar is widened.
const FADE =
  "opacity-0 transition-opacity duration-200 group-hover/sidebar:opacity-100 group-focus-within/sidebar:opacity-100";

const SETTINGS_ENTRY: SidebarEntry = { id: "Settings", labelKey: "sidebar.settings", icon: Settings };

export function showsTilesets(engineType: EngineType, counts: Counts): boolean {
  return engineType === "vxace" || engineType === "xp" || (counts.Tilesets ?? 0) !== 0;
}

function isActive(id: TabId, currentTab: TabId): boolean {
  if (id === currentTab) return true;
  return id === "SwitchesVariables" && (currentTab === "Switches" || currentTab === "Variables");
}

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
  entry: SidebarEntry;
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
  const tilesets = showsTilesets(engineType, databaseCounts);
  return (
    <div className="relative w-14 shrink-0">
      <nav
        data-testid="sidebar"
        className="group/sidebar absolute inset-y-0 left-0 z-30 flex w-14 flex-col overflow-x-hidden overflow-y-auto border-r border-slate-200 bg-white p-1.5 transition-[width] duration-200 hover:w-56 focus-within:w-56 dark:border-white/10 dark:bg-[#1a1a24]"
      >
        {GROUPS.map((group) => (
          <div key={group.titleKey} className="mb-2">
            <div className={`${FADE} h-5 truncate px-2.5 text-[10px] font-semibold tracking-wide text-slate-400 uppercase`}>
              {t(group.titleKey)}
            </div>
            {group.entries
              .filter((entry) => entry.id !== "Tilesets" || tilesets)
              .map((entry) => (
                <EntryButton
                  key={entry.id}
                  entry={entry}
                  active={isActive(entry.id, currentTab)}
                  count={databaseCounts[entry.id]}
                  onSelect={onTabSelect}
                />
              ))}
          </div>
        ))}
        <div className="flex-1" />
        <EntryButton
          entry={SETTINGS_ENTRY}
          active={isActive("Settings", currentTab)}
          count={undefined}
          onSelect={onTabSelect}
        />
      </nav>
    </div>
  );
}

export const AppSidebar = memo(AppSidebarView);
