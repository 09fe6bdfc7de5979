// The Assets tab's left column: the asset name searched for, the name that replaces it, and the
// project's known asset names to pick from.
import { useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Toggle, useRowWindow, SearchField } from "../../foundation/controls";
import type { DialogState, UpdateState } from "./dialogState";
import { LinkButton, PanelTitle, TickBox } from "./parts";

const ROW_HEIGHT = 28;

export interface AssetsPanelProps {
  state: DialogState;
  update: UpdateState;
  knownAssets: readonly string[];
}

export function AssetsPanel({ state, update, knownAssets }: AssetsPanelProps) {
  const { t } = useTranslation();
  const query = state.assetQuery.trim().toLowerCase();
  const shown = useMemo(
    () => knownAssets.filter((name) => query === "" || name.toLowerCase().includes(query)),
    [knownAssets, query],
  );
  const list = useRef<HTMLDivElement>(null);
  const rowWindow = useRowWindow(shown.length, -1, list, ROW_HEIGHT);

  return (
    <div className="flex min-h-0 flex-1 flex-col gap-4">
      <div className="space-y-2">
        <PanelTitle
          action={
            state.assetQuery !== "" ? (
              <LinkButton onClick={() => update({ assetQuery: "" })}>{t("globalSearch.clearFilters")}</LinkButton>
            ) : undefined
          }
        >
          {t("globalSearch.filterByAsset")}
        </PanelTitle>
        <SearchField
          value={state.assetQuery}
          onChange={(assetQuery) => update({ assetQuery })}
          placeholder={t("globalSearch.searchAssetPlaceholder")}
          clearLabel={t("globalSearch.clearSearch")}
          data-testid="asset-query"
        />
        <TickBox checked={state.exactAssetMatch} onChange={(exactAssetMatch) => update({ exactAssetMatch })}>
          {t("globalSearch.exactAssetMatchLabel")}
        </TickBox>
      </div>
      <div className="space-y-2">
        <Toggle
          checked={state.assetReplaceMode}
          onChange={(assetReplaceMode) => update({ assetReplaceMode })}
          title={t("globalSearch.replaceAssetHeader")}
        />
        {state.assetReplaceMode && (
          <label className="block text-[11px] font-semibold text-slate-600 dark:text-slate-300">
            {t("globalSearch.replaceAssetWith")}
            <input
              value={state.newAssetName}
              onChange={(event) => update({ newAssetName: event.target.value })}
              placeholder={t("globalSearch.replaceAssetPlaceholder")}
              data-testid="new-asset-name"
              spellCheck={false}
              className="mt-1 h-9 w-full rounded-md border border-slate-300 bg-white px-3 text-xs font-normal text-slate-800 outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5 dark:text-slate-100"
            />
          </label>
        )}
      </div>
      <div className="flex min-h-0 flex-1 flex-col">
        <PanelTitle>
          {t("globalSearch.knownAssets")} ({shown.length})
        </PanelTitle>
        {shown.length === 0 && <p className="text-xs text-slate-500">{t("globalSearch.noAssetsFound")}</p>}
        <div
          ref={list}
          onScroll={rowWindow.onScroll}
          data-testid="known-assets"
          className="min-h-24 flex-1 overflow-y-auto rounded-md border border-slate-200 dark:border-white/10"
        >
          <div style={{ height: rowWindow.padTop }} />
          {shown.slice(rowWindow.start, rowWindow.end).map((name) => (
            <button
              key={name}
              type="button"
              onClick={() => update({ assetQuery: name })}
              style={{ height: ROW_HEIGHT }}
              className={`block w-full truncate px-2 text-left text-xs ${name.toLowerCase() === query ? "bg-amber-500/15 font-semibold text-amber-700 dark:text-amber-300" : "hover:bg-slate-500/10"}`}
            >
              {name}
            </button>
          ))}
          <div style={{ height: rowWindow.padBottom }} />
        </div>
      </div>
    </div>
  );
}
