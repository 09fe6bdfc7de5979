// Routes the current tab to its screen and hands it the screen contract.
import { useMemo } from "react";
import { DatabaseEditor, SwitchesVariablesEditor, binaryKeysOfItems } from "../database";
import type { ShellController, ShellState } from "./shellController";
import { PlaceholderScreen } from "./PlaceholderScreen";
import { ScriptEditor } from "./ScriptEditor";
import { SettingsScreen } from "./SettingsScreen";
import { isDatabaseTab } from "./shellTypes";

// Screens of the map, event, database-settings and search work are not part of the editor yet.
const PLACEHOLDER_LABELS: Record<string, string> = {
  Maps: "sidebar.maps",
  CommonEvents: "sidebar.commonEvents",
  Terms: "sidebar.terms",
  System: "sidebar.system",
};

export function ScreenArea({ state, shell }: { state: ShellState; shell: ShellController }) {
  const { currentTab: tab, projectPath, engineType } = state;
  const key = `${projectPath}#${state.screenGeneration}`;
  // Once per document: edits never write the binary texts, so their keys stay where they were.
  const doc = state.databaseDoc;
  const binaryFields = useMemo(() => (doc ? binaryKeysOfItems(doc) : undefined), [doc]);

  if (tab === "Scripts") {
    return (
      <ScriptEditor
        key={key}
        projectPath={projectPath}
        scripts={state.scripts}
        onDirtyChange={shell.setDirty}
        onRegisterSave={shell.registerSave}
      />
    );
  }
  if (tab === "Settings" || tab === "Engine") {
    const status = state.playtestStatus;
    return (
      <SettingsScreen
        key={key}
        projectPath={projectPath}
        engineType={engineType}
        isMkxpAvailable={status.available && status.runner_type === "mkxp-z"}
        onRefreshPlaytestStatus={() => void shell.refreshPlaytestStatus()}
        initialSubTab={tab === "Engine" ? "engine" : "preferences"}
        onDirtyChange={shell.setDirty}
        onRegisterSave={shell.registerSave}
      />
    );
  }
  if (isDatabaseTab(tab)) {
    return (
      <DatabaseEditor
        key={`${key}#${tab}`}
        type={tab}
        items={state.databaseItems}
        iconSetBase64={state.iconSetBase64}
        projectPath={projectPath}
        engineType={engineType}
        onItemChange={shell.changeItem}
        canUndo={state.undo.undoStack.length > 0}
        canRedo={state.undo.redoStack.length > 0}
        onUndo={shell.undo}
        onRedo={shell.redo}
        binaryFields={binaryFields}
      />
    );
  }
  if (tab === "SwitchesVariables" || tab === "Switches" || tab === "Variables") {
    return (
      <SwitchesVariablesEditor
        key={key}
        projectPath={projectPath}
        initialTab={tab === "Variables" ? "variables" : "switches"}
        onOpenGlobalSearch={shell.searchUsages}
        onDataChange={() => void shell.reloadProjectLists()}
      />
    );
  }
  return <PlaceholderScreen key={key} labelKey={PLACEHOLDER_LABELS[tab] ?? "app.title"} />;
}
