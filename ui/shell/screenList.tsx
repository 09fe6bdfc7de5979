// The one list of the shell's screens: the sidebar, the routing and the placeholders all come
// from it. A feature adds its screen here, in one entry.
import type { ComponentType, ReactNode } from "react";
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
import {
  DATABASE_TABS,
  DatabaseScreen,
  SwitchesVariablesEditor,
  SystemSettingsEditor,
  TermsEditor,
  type DatabaseTab,
} from "../database";
import { CommonEventsEditor, EventEditor } from "../events";
import type { EngineType } from "../foundation/model";
import type { EditingScreenProps } from "../foundation/session";
import { loadFirstMapSheets, MapEditor, mapScreenFirstReads, type RenderEventEditor } from "../map";
import { ScriptEditor } from "../scripts";
import { SettingsScreen } from "../settings";
import { hostErrorText } from "./hostAnswers";
import type { Shell } from "./shell";
import type { ShellState } from "./shellState";
import { SCREEN_TABS, type Counts, type TabId } from "./shellTypes";

/** Every tab the shell can show. */
export const TAB_IDS: readonly TabId[] = [...DATABASE_TABS, ...SCREEN_TABS];

export type SidebarSection = "gameLogic" | "database" | "footer";

/** What a screen's render gets: the shell, its state, the tab asked for and the screen contract. */
export interface ScreenContext {
  tab: TabId;
  state: ShellState;
  shell: Shell;
  contract: EditingScreenProps;
}

export interface ScreenEntry {
  id: TabId;
  section: SidebarSection;
  labelKey: string;
  icon: LucideIcon;
  /** Other tabs that open this screen (shown as this entry in the sidebar). */
  aliases?: readonly TabId[];
  /** Whether the sidebar lists the entry for a project; always when absent. */
  showsFor?: (engine: EngineType, counts: Counts) => boolean;
  /** The screen; an entry without one shows a placeholder with its label. */
  render?: (context: ScreenContext) => ReactNode;
  /**
   * Whether the screen calls the contract's `onDrawn` itself, once it has drawn what it opened
   * with; any other screen counts as drawn in the frame after it is shown.
   */
  reportsDrawn?: boolean;
  /** The files the screen reads first when shown on a project; read while the project loads. */
  firstReads?: (state: ShellState) => string[];
  /** Starts, while the project loads, work the screen's first drawing waits for. */
  prepare?: (state: ShellState) => void;
}

// The map workspace opens the event editor in its place; the map cannot import the events.
const renderEventEditor: RenderEventEditor = (props) => <EventEditor {...props} />;

function databaseEntry(tab: DatabaseTab, icon: LucideIcon): ScreenEntry {
  return {
    id: tab,
    section: "database",
    labelKey: `sidebar.${tab.charAt(0).toLowerCase()}${tab.slice(1)}`,
    icon,
    firstReads: () => [`YAML/${tab}.yaml`],
    render: ({ state, contract }) => (
      <DatabaseScreen {...contract} tab={tab} iconSetBase64={state.iconSetBase64} describeError={hostErrorText} />
    ),
  };
}

/** The contract's props a System.yaml screen takes. */
type ContractScreen = ComponentType<
  Pick<EditingScreenProps, "projectPath" | "engineType" | "onDirtyChange" | "onRegisterSave">
>;

/** A database entry whose screen takes the screen contract alone. */
function contractEntry(id: "System" | "Terms", icon: LucideIcon, Screen: ContractScreen): ScreenEntry {
  return {
    id,
    section: "database",
    labelKey: `sidebar.${id.toLowerCase()}`,
    icon,
    render: ({ contract }) => (
      <Screen
        projectPath={contract.projectPath}
        engineType={contract.engineType}
        onDirtyChange={contract.onDirtyChange}
        onRegisterSave={contract.onRegisterSave}
      />
    ),
  };
}

export const SCREENS: readonly ScreenEntry[] = [
  {
    id: "Maps",
    section: "gameLogic",
    labelKey: "sidebar.maps",
    icon: MapIcon,
    reportsDrawn: true,
    firstReads: (state) => mapScreenFirstReads(state.mapFiles, state.engineType),
    prepare: (state) => void loadFirstMapSheets(state.projectPath, state.mapFiles, state.engineType),
    render: ({ state, shell, contract }) => (
      <MapEditor
        {...contract}
        mapFiles={state.mapFiles}
        initialTarget={state.mapTarget}
        onTargetConsumed={shell.navigation.clearMapTarget}
        onOpenMapChange={shell.navigation.noteOpenMap}
        onSearchCommandList={shell.navigation.searchCommandList}
        onSearchInMap={shell.navigation.searchInMap}
        renderEventEditor={renderEventEditor}
      />
    ),
  },
  {
    id: "SwitchesVariables",
    section: "gameLogic",
    labelKey: "sidebar.switchesVariables",
    icon: ToggleLeft,
    aliases: ["Switches", "Variables"],
    render: ({ tab, shell, contract }) => (
      <SwitchesVariablesEditor
        projectPath={contract.projectPath}
        initialTab={tab === "Variables" ? "variables" : "switches"}
        onOpenGlobalSearch={shell.navigation.searchUsages}
        onDataChange={() => void shell.files.reloadProjectLists()}
      />
    ),
  },
  {
    id: "CommonEvents",
    section: "gameLogic",
    labelKey: "sidebar.commonEvents",
    icon: Workflow,
    render: ({ state, shell, contract }) => (
      <CommonEventsEditor
        projectPath={contract.projectPath}
        engineType={contract.engineType}
        initialCommonEventId={state.commonEventTarget}
        onTargetConsumed={shell.navigation.clearCommonEventTarget}
        onDirtyChange={contract.onDirtyChange}
        onRegisterSave={contract.onRegisterSave}
        onSearchCommandList={shell.navigation.searchCommandList}
      />
    ),
  },
  {
    id: "Scripts",
    section: "gameLogic",
    labelKey: "sidebar.scripts",
    icon: FileCode2,
    render: ({ state, contract }) => (
      <ScriptEditor
        projectPath={contract.projectPath}
        scripts={state.scripts}
        onDirtyChange={contract.onDirtyChange}
        onRegisterSave={contract.onRegisterSave}
        describeError={hostErrorText}
      />
    ),
  },
  databaseEntry("Actors", User),
  databaseEntry("Classes", Users),
  databaseEntry("Skills", Wand2),
  databaseEntry("Items", Package),
  databaseEntry("Weapons", Sword),
  databaseEntry("Armors", Shield),
  databaseEntry("Enemies", Skull),
  databaseEntry("Troops", Boxes),
  databaseEntry("States", HeartPulse),
  databaseEntry("Animations", Sparkles),
  {
    ...databaseEntry("Tilesets", Grid3x3),
    // VX keeps no tilesets in its data; show them there only when a file has some.
    showsFor: (engine, counts) => engine === "vxace" || engine === "xp" || (counts.Tilesets ?? 0) !== 0,
  },
  contractEntry("System", Cog, SystemSettingsEditor),
  contractEntry("Terms", Type, TermsEditor),
  {
    id: "Settings",
    section: "footer",
    labelKey: "sidebar.settings",
    icon: Settings,
    aliases: ["Engine"],
    render: ({ tab, state, shell, contract }) => {
      const status = state.playtestStatus;
      return (
        <SettingsScreen
          projectPath={contract.projectPath}
          engineType={contract.engineType}
          isMkxpAvailable={status.available && status.runner_type === "mkxp-z"}
          onRefreshPlaytestStatus={() => void shell.sync.refreshPlaytestStatus()}
          initialSubTab={tab === "Engine" ? "engine" : "preferences"}
          onDirtyChange={contract.onDirtyChange}
          onRegisterSave={contract.onRegisterSave}
          describeError={hostErrorText}
        />
      );
    },
  },
];

/** The files the tab's screen reads first, for the shown project's state. */
export function firstScreenReads(state: ShellState): string[] {
  return screenFor(state.currentTab).firstReads?.(state) ?? [];
}

/** Starts the work the tab's screen draws with first, for the shown project's state. */
export function prepareFirstScreen(state: ShellState): void {
  screenFor(state.currentTab).prepare?.(state);
}

/** The entry that shows a tab. */
export function screenFor(tab: TabId): ScreenEntry {
  const entry = SCREENS.find((screen) => screen.id === tab || screen.aliases?.includes(tab));
  if (!entry) throw new Error(`No screen for the tab ${tab}`);
  return entry;
}

/** The sidebar's entries of a section, for an open project. */
export function sidebarEntries(section: SidebarSection, engine: EngineType, counts: Counts): ScreenEntry[] {
  return SCREENS.filter((screen) => screen.section === section && (screen.showsFor?.(engine, counts) ?? true));
}

/** Whether a sidebar entry stands for the shown tab. */
export function isShownBy(entry: ScreenEntry, currentTab: TabId): boolean {
  return entry.id === currentTab || (entry.aliases?.includes(currentTab) ?? false);
}
