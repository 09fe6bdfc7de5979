// The dialog's four replacement actions (one command, all commands, one asset, all assets) with
// their questions and messages, and the buttons that start them.
import { useCallback, useMemo } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { EngineType } from "../../foundation/model";
import type { SearchIndex } from "../indexing/searchIndex";
import { replacementCommand } from "../replace/parameterValues";
import { replaceAssets, replaceCommands } from "../replace/replaceRun";
import type { SearchResult } from "../results/searchResult";
import type { DialogState } from "./dialogState";
import { ReplaceAllButton, ReplaceOneButton } from "./ReplaceButtons";
import type { ReplacementRun } from "./useReplacement";

export interface ReplaceActionsInput {
  state: DialogState;
  projectPath: string;
  engineType: EngineType;
  index: SearchIndex | null;
  results: SearchResult[];
  run: (run: ReplacementRun) => Promise<void>;
  replacing: boolean;
}

export function useReplaceActions({
  state,
  projectPath,
  engineType,
  index,
  results,
  run,
  replacing,
}: ReplaceActionsInput) {
  const { t } = useTranslation();
  const { replacementCommand: code, replacementRows, paramConditions } = state;

  const replaceCommandResults = useCallback(
    (targets: SearchResult[], all: boolean) => {
      if (!projectPath || code === null || (all && targets.length === 0)) return;
      const command = replacementCommand(code, replacementRows);
      const filter = { paramConditions };
      void run({
        question: all ? t("globalSearch.confirmReplaceAll", { count: targets.length }) : undefined,
        replace: () => replaceCommands(projectPath, targets, command, { engineType, filter, index }),
        success: (count) =>
          all ? t("globalSearch.replaceSuccessAll", { count }) : t("globalSearch.replaceSuccessSingle"),
        messageMs: all ? 4000 : 3000,
        failure: all ? "Failed to replace all commands:" : "Failed to replace command:",
      });
    },
    [projectPath, code, replacementRows, paramConditions, engineType, index, run, t],
  );

  const query = state.assetQuery.trim();
  const newName = state.newAssetName.trim();
  const exact = state.exactAssetMatch;
  const replaceAssetResults = useCallback(
    (targets: SearchResult[], all: boolean) => {
      if (!projectPath || query === "" || newName === "" || (all && targets.length === 0)) return;
      void run({
        question: all ? t("globalSearch.confirmReplaceAllAssets", { count: targets.length, newName }) : undefined,
        replace: () => replaceAssets(projectPath, targets, query, newName, exact, { engineType }),
        success: (count) =>
          all ? t("globalSearch.replaceAssetSuccessAll", { count }) : t("globalSearch.replaceAssetSuccessSingle"),
        messageMs: all ? 4000 : 3000,
        failure: all ? "Failed to replace all assets:" : "Failed to replace asset:",
      });
    },
    [projectPath, query, newName, exact, engineType, run, t],
  );

  const commandsReplace = state.tab === "commands" && state.replaceMode;
  const assetsReplace = state.tab === "assets" && state.assetReplaceMode;

  const headerAction: ReactNode = useMemo(() => {
    if (results.length === 0) return null;
    if (commandsReplace) {
      return (
        <ReplaceAllButton
          label={t("globalSearch.replaceAll", { count: results.length })}
          replacing={replacing}
          onClick={() => replaceCommandResults(results, true)}
        />
      );
    }
    if (assetsReplace) {
      return (
        <ReplaceAllButton
          label={t("globalSearch.replaceAllAssets", { count: results.length })}
          replacing={replacing}
          disabled={newName === ""}
          onClick={() => replaceAssetResults(results, true)}
        />
      );
    }
    return null;
  }, [results, commandsReplace, assetsReplace, replacing, newName, replaceCommandResults, replaceAssetResults, t]);

  const replaceButton = useMemo(() => {
    if (commandsReplace) {
      return (result: SearchResult) =>
        result.matchType === "command" ? (
          <ReplaceOneButton
            label={t("globalSearch.replaceSingle")}
            disabled={replacing || code === null}
            onClick={() => replaceCommandResults([result], false)}
          />
        ) : null;
    }
    if (assetsReplace) {
      return (result: SearchResult) =>
        result.matchType === "asset" ? (
          <ReplaceOneButton
            label={t("globalSearch.replaceAssetSingle")}
            disabled={replacing || newName === ""}
            onClick={() => replaceAssetResults([result], false)}
          />
        ) : null;
    }
    return undefined;
  }, [commandsReplace, assetsReplace, replacing, code, newName, replaceCommandResults, replaceAssetResults, t]);

  return { headerAction, replaceButton, replaceAllCommands: () => replaceCommandResults(results, true) };
}
