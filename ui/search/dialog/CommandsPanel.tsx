// The Event Commands tab's left column: the searched command with its parameter conditions, and
// the replacing command with its parameters.
import { useTranslation } from "react-i18next";
import type { EngineType } from "../../foundation/model";
import { CommandPicker } from "./CommandPicker";
import { withReplacementCommand, withSearchCommand, type DialogState, type UpdateState } from "./dialogState";
import { ParamRows } from "./ParamRows";
import { PanelTitle, TickBox } from "./parts";
import { ReplaceAllButton } from "./ReplaceButtons";

export interface CommandsPanelProps {
  state: DialogState;
  update: UpdateState;
  engineType: EngineType;
  resultCount: number;
  replacing: boolean;
  onReplaceAll: () => void;
}

export function CommandsPanel({ state, update, engineType, resultCount, replacing, onReplaceAll }: CommandsPanelProps) {
  const { t } = useTranslation();
  return (
    <div className="space-y-4">
      <CommandPicker
        code={state.selectedCommand}
        open={state.commandMenuOpen}
        filter={state.commandFilter}
        engineType={engineType}
        placeholder={t("globalSearch.selectCommandPlaceholder")}
        filterPlaceholder={t("globalSearch.filterCommandsPlaceholder")}
        onOpenChange={(open) => update({ commandMenuOpen: open })}
        onFilterChange={(commandFilter) => update({ commandFilter })}
        onChoose={(code) => update((s) => withSearchCommand(s, code, engineType))}
        testId="search-command-picker"
      />
      {state.selectedCommand !== null && (
        <ParamRows
          title={t("globalSearch.filterParameters")}
          rows={state.paramConditions}
          code={state.selectedCommand}
          engineType={engineType}
          operator="=="
          addLabel={t("globalSearch.addParamFilter")}
          emptyHint={t("globalSearch.noParamFiltersHint")}
          valuePlaceholder={t("globalSearch.paramValuePlaceholder")}
          onChange={(paramConditions) => update({ paramConditions })}
          testId="search-conditions"
        />
      )}
      <div className="space-y-3 border-t border-slate-200 pt-3 dark:border-white/10">
        <TickBox checked={state.replaceMode} onChange={(replaceMode) => update({ replaceMode })}>
          {t("globalSearch.enableReplace")}
        </TickBox>
        {state.replaceMode && (
          <>
            {resultCount > 0 && (
              <ReplaceAllButton
                label={t("globalSearch.replaceAll", { count: resultCount })}
                replacing={replacing}
                onClick={onReplaceAll}
              />
            )}
            <div>
              <PanelTitle>{t("globalSearch.replaceHeader")}</PanelTitle>
              <CommandPicker
                code={state.replacementCommand}
                open={state.replacementMenuOpen}
                filter={state.replacementFilter}
                engineType={engineType}
                placeholder={t("globalSearch.selectReplacementCommand")}
                filterPlaceholder={t("globalSearch.filterReplacementCommandsPlaceholder")}
                onOpenChange={(open) => update({ replacementMenuOpen: open })}
                onFilterChange={(replacementFilter) => update({ replacementFilter })}
                onChoose={(code) => update((s) => withReplacementCommand(s, code, engineType))}
                testId="replacement-command-picker"
              />
            </div>
            {state.replacementCommand !== null && (
              <ParamRows
                title={t("globalSearch.replaceParameters")}
                rows={state.replacementRows}
                code={state.replacementCommand}
                engineType={engineType}
                operator="="
                addLabel={t("globalSearch.addReplaceParam")}
                emptyHint={t("globalSearch.noReplaceParamsHint")}
                valuePlaceholder={t("globalSearch.replaceParamValuePlaceholder")}
                onChange={(replacementRows) => update({ replacementRows })}
                testId="replacement-rows"
              />
            )}
          </>
        )}
      </div>
    </div>
  );
}
