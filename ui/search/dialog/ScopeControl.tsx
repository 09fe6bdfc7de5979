// The header's scope: the whole project or one map, chosen from a filtered menu of the maps.
import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Check, ChevronDown, Globe, Map as MapIcon, X } from "lucide-react";
import type { SearchMapEntry } from "../indexing/searchSource";
import type { DialogState, UpdateState } from "./dialogState";
import { SearchField } from "../../foundation/controls";
import { MENU_CLASS, MENU_ITEM_CLASS, useOutsidePress } from "./parts";
import { padId, scopeMaps } from "./searchView";

/** A map's name in the index, or "Map" and its id. */
export function mapName(maps: readonly SearchMapEntry[], mapId: number): string {
  return maps.find((m) => m.mapId === mapId)?.mapName ?? `Map ${mapId}`;
}

function mapLabel(maps: readonly SearchMapEntry[], mapId: number): string {
  return `Map${padId(mapId, 3)}: ${mapName(maps, mapId)}`;
}

export function ScopeControl({
  state,
  update,
  maps,
}: {
  state: DialogState;
  update: UpdateState;
  /** The index's maps; none while it loads. */
  maps: readonly SearchMapEntry[];
}) {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  const filterBox = useRef<HTMLInputElement>(null);
  const open = state.scopeMenuOpen;
  useOutsidePress(box, open, () => update({ scopeMenuOpen: false }));
  useEffect(() => {
    if (open) filterBox.current?.focus();
  }, [open]);
  const choose = (scope: DialogState["scope"]) => update({ scope, scopeMenuOpen: false });
  const scoped = state.scope !== "all";

  return (
    <div ref={box} className="relative flex items-center gap-1">
      <button
        type="button"
        title={t("globalSearch.scopeDropdownLabel")}
        data-testid="search-scope"
        onClick={() => update({ scopeMenuOpen: !open })}
        className={`flex h-8 max-w-64 items-center gap-1.5 rounded-full border px-3 text-xs font-semibold ${scoped ? "border-amber-500/40 bg-amber-500/15 text-amber-700 dark:text-amber-300" : "border-slate-300 text-slate-600 dark:border-white/10 dark:text-slate-300"}`}
      >
        {scoped ? <MapIcon size={12} /> : <Globe size={12} />}
        <span className="truncate">
          {state.scope === "all" ? t("globalSearch.scopeAll") : mapLabel(maps, state.scope)}
        </span>
        <ChevronDown size={12} />
      </button>
      {scoped && (
        <button
          type="button"
          title={t("globalSearch.clearScope")}
          aria-label={t("globalSearch.clearScope")}
          onClick={() => choose("all")}
          className="rounded-full p-1 text-slate-500 hover:bg-slate-500/10"
        >
          <X size={12} />
        </button>
      )}
      {open && (
        <div className={`${MENU_CLASS} top-full right-0 w-80`} role="listbox">
          <div className="px-2 pb-1">
            <SearchField
              ref={filterBox}
              value={state.mapFilter}
              onChange={(mapFilter) => update({ mapFilter })}
              placeholder={t("globalSearch.filterMapsPlaceholder")}
              clearLabel={t("globalSearch.clearSearch")}
            />
          </div>
          <button
            type="button"
            role="option"
            aria-selected={!scoped}
            onClick={() => choose("all")}
            className={MENU_ITEM_CLASS}
          >
            <span className="flex-1">{t("globalSearch.scopeAll")}</span>
            {!scoped && <Check size={12} className="text-amber-500" />}
          </button>
          {scopeMaps(maps, state.mapFilter).map((map) => (
            <button
              key={map.mapId}
              type="button"
              role="option"
              aria-selected={state.scope === map.mapId}
              onClick={() => choose(map.mapId)}
              className={MENU_ITEM_CLASS}
            >
              <span className="font-mono text-[11px] text-slate-400">Map{padId(map.mapId, 3)}</span>
              <span className="flex-1 truncate">{map.mapName}</span>
              {state.scope === map.mapId && <Check size={12} className="text-amber-500" />}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
