// The System tab: project-wide settings in System.yaml, edited in place and saved by the shell.
import { useState, type ComponentType } from "react";
import { useTranslation } from "react-i18next";
import type { EngineType } from "../../foundation/model";
import type { SaveHandler } from "../../foundation/session";
import { LoadNotice, ScreenHeader } from "../kit/ScreenFrame";
import { useSystemFile } from "../systemFile/useSystemFile";
import { AudioTab } from "./AudioTab";
import { GeneralTab } from "./GeneralTab";
import { BattleTestTab, GraphicsTab } from "./GraphicsAndBattleTabs";
import { StartingTab } from "./StartingTab";
import { SYSTEM_TABS, type SystemTab } from "./systemModel";
import type { SystemTabProps } from "./tabProps";
import { TypesTab } from "./TypesTab";

export interface SystemSettingsEditorProps {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
  /** Shows neither title nor tab bar, only the initial tab. */
  hideHeader?: boolean;
  initialTab?: SystemTab;
}

const TAB_VIEWS: Record<SystemTab, ComponentType<SystemTabProps>> = {
  general: GeneralTab,
  starting: StartingTab,
  types: TypesTab,
  audio: AudioTab,
  graphics: GraphicsTab,
  battleTest: BattleTestTab,
};

export function SystemSettingsEditor({
  projectPath,
  engineType,
  onDirtyChange,
  onRegisterSave,
  hideHeader = false,
  initialTab = "general",
}: SystemSettingsEditorProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<SystemTab>(initialTab);
  const file = useSystemFile({
    projectPath,
    engineType,
    onDirtyChange,
    onRegisterSave,
    parseFailure: "Failed to parse System.yaml:",
    savedText: () => t("systemSettings.saved"),
    failedText: (error) => t("systemSettings.failedToSave", { error }),
  });
  const View = TAB_VIEWS[tab];

  return (
    <div data-testid="system-settings" className="flex h-full min-h-0 flex-col gap-4 overflow-y-auto p-6">
      {!hideHeader && (
        <>
          <ScreenHeader
            title={t("systemSettings.title")}
            subtitle={t("systemSettings.subtitle")}
            status={file.status}
          />
          <div role="tablist" className="flex flex-wrap gap-1 border-b border-slate-200 dark:border-white/10">
            {SYSTEM_TABS.map((entry) => (
              <button
                key={entry.id}
                type="button"
                role="tab"
                aria-selected={entry.id === tab}
                onClick={() => setTab(entry.id)}
                data-testid={`system-tab-${entry.id}`}
                className={`-mb-px border-b-2 px-3 py-2 text-xs font-semibold ${entry.id === tab ? "border-amber-500 text-amber-600" : "border-transparent text-slate-500"}`}
              >
                {t(entry.label)}
              </button>
            ))}
          </div>
        </>
      )}
      <LoadNotice load={file.load} />
      <fieldset disabled={file.load.phase !== "ready"} className="min-w-0">
        <View plain={file.plain} edit={file.edit} engineType={engineType} projectPath={projectPath} />
      </fieldset>
    </div>
  );
}
