// The dialog's four replacement actions (one command, all commands, one asset, all assets) with
// their questions and messages, and the buttons that start them. Replace All replaces every hit
// the source has for the dialog's inputs when it runs, shown or not.
import { useCallback, useMemo } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { EngineType } from "../../foundation/model";
import type { SearchSource } from "../indexing/searchSource";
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
  source: SearchSource | null;
  /** The hits of the shown answer. */
  count: number;
  run: (run: ReplacementRun) => Promise<void>;
  replacing: boolean;
}

export function useReplaceActions({
  state,
  projectPath,
  engineType,
  source,
  count,
  run,
  replacing,
}: ReplaceActionsInput) {
  const { t } = useTranslation();
  const { replacementCommand: code, replacementRows, paramConditions } = state;

  // The hits to replace: the one of its row, or all of them as the source has them now.
  const targetsOf = useCallback(
    (one: SearchResult | null) => async (): Promise<readonly SearchResult[]> =>
      one ? [one] : source ? source.allHits(state) : [],
    [source, state],
  );

  const replaceCommandResults = useCallback(
    (one: SearchResult | null) => {
      if (!projectPath || code === null || !source) return;
      const all = one === null;
      const command = replacementCommand(code, replacementRows);
      const filter = { paramConditions };
      const indexedCommands = source.indexedCommands;
      void run({
        targets: targetsOf(one),
        question: all ? (n) => t("globalSearch.confirmReplaceAll", { count: n }) : undefined,
        replace: (targets) => replaceCommands(projectPath, targets, command, { engineType, filter, indexedCommands }),
        success: (count) =>
          all ? t("globalSearch.replaceSuccessAll", { count }) : t("globalSearch.replaceSuccessSingle"),
        messageMs: all ? 4000 : 3000,
        failure: all ? "Failed to replace all commands:" : "Failed to replace command:",
      });
    },
    [projectPath, code, replacementRows, paramConditions, engineType, source, targetsOf, run, t],
  );

  const query = state.assetQuery.trim();
  const newName = state.newAssetName.trim();
  const exact = state.exactAssetMatch;
  const replaceAssetResults = useCallback(
    (one: SearchResult | null) => {
      if (!projectPath || query === "" || newName === "") return;
      const all = one === null;
      void run({
        targets: targetsOf(one),
        question: all ? (n) => t("globalSearch.confirmReplaceAllAssets", { count: n, newName }) : undefined,
        replace: (targets) => replaceAssets(projectPath, targets, query, newName, exact, { engineType }),
        success: (count) =>
          all ? t("globalSearch.replaceAssetSuccessAll", { count }) : t("globalSearch.replaceAssetSuccessSingle"),
        messageMs: all ? 4000 : 3000,
        failure: all ? "Failed to replace all assets:" : "Failed to replace asset:",
      });
    },
    [projectPath, query, newName, exact, engineType, targetsOf, run, t],
  );

  const commandsReplace = state.tab === "commands" && state.replaceMode;
  const assetsReplace = state.tab === "assets" && state.assetReplaceMode;

  const headerAction: ReactNode = useMemo(() => {
    if (count === 0) return null;
    if (commandsReplace) {
      return (
        <ReplaceAllButton
          label={t("globalSearch.replaceAll", { count })}
          replacing={replacing}
          onClick={() => replaceCommandResults(null)}
        />
      );
    }
    if (assetsReplace) {
      return (
        <ReplaceAllButton
          label={t("globalSearch.replaceAllAssets", { count })}
          replacing={replacing}
          disabled={newName === ""}
          onClick={() => replaceAssetResults(null)}
        />
      );
    }
    return null;
  }, [count, commandsReplace, assetsReplace, replacing, newName, replaceCommandResults, replaceAssetResults, t]);

  const replaceButton = useMemo(() => {
    if (commandsReplace) {
      return (result: SearchResult) =>
        result.matchType === "command" ? (
          <ReplaceOneButton
            label={t("globalSearch.replaceSingle")}
            disabled={replacing || code === null}
            onClick={() => replaceCommandResults(result)}
          />
        ) : null;
    }
    if (assetsReplace) {
      return (result: SearchResult) =>
        result.matchType === "asset" ? (
          <ReplaceOneButton
            label={t("globalSearch.replaceAssetSingle")}
            disabled={replacing || newName === ""}
            onClick={() => replaceAssetResults(result)}
          />
        ) : null;
    }
    return undefined;
  }, [commandsReplace, assetsReplace, replacing, code, newName, replaceCommandResults, replaceAssetResults, t]);

  return { headerAction, replaceButton, replaceAllCommands: () => replaceCommandResults(null) };
}
