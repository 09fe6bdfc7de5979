// The map tree panel: a search field, the listed maps with fold buttons, and drag and drop to give
// a map another parent. Only the rows near the shown part are laid out, so a game of hundreds of
// maps opens without laying out every row. Every other state lives with the caller (see useMapTree).
import { useMemo } from "react";
import type { DragEvent, KeyboardEvent, RefObject } from "react";
import { useTranslation } from "react-i18next";
import { ChevronDown, ChevronRight, CornerLeftUp, Map as MapIcon } from "lucide-react";
import { SearchField, useRowWindow } from "../../foundation/controls";
import { mapDescendants, padMapId } from "./mapTree";
import type { MapInfosPlain, MapTreeRow } from "./mapTree";

export interface MapTreePanelProps {
  isCollapsed: boolean;
  searchQuery: string;
  onChangeSearchQuery: (query: string) => void;
  onSearchKeyDown: (event: KeyboardEvent) => void;
  containerRef: RefObject<HTMLDivElement | null>;
  onContainerKeyDown: (event: KeyboardEvent) => void;
  draggedMapId: number | null;
  setDraggedMapId: (id: number | null) => void;
  isDragOverRootZone: boolean;
  setIsDragOverRootZone: (over: boolean) => void;
  dragOverTargetId: number | null;
  setDragOverTargetId: (id: number | null) => void;
  onReparentMap: (id: number, parentId: number) => void;
  mapInfos: MapInfosPlain;
  visibleFlatMapNodes: readonly MapTreeRow[];
  selectedMap: string | null;
  onSelectMap: (file: string) => void;
  onToggleFold: (id: number) => void;
}

/** Every row has this height: the windowing places rows by it. */
const ROW_HEIGHT = 36;

const NO_IDS: ReadonlySet<number> = new Set();

function draggedId(event: DragEvent, fallback: number | null): number | null {
  const text = event.dataTransfer?.getData("text/plain") ?? "";
  const id = /^\d+$/.test(text) ? Number(text) : NaN;
  return Number.isFinite(id) ? id : fallback;
}

export function MapTreePanel(props: MapTreePanelProps) {
  const { t } = useTranslation();
  const { draggedMapId, mapInfos, visibleFlatMapNodes: rows } = props;
  const blocked = useMemo(
    () => (draggedMapId === null ? NO_IDS : mapDescendants(draggedMapId, mapInfos)),
    [draggedMapId, mapInfos],
  );
  const selectedIndex = rows.findIndex((row) => row.file === props.selectedMap);
  const rowWindow = useRowWindow(rows.length, selectedIndex, props.containerRef, ROW_HEIGHT);
  if (props.isCollapsed) return null;

  const canDropOn = (id: number) => draggedMapId !== null && id !== draggedMapId && !blocked.has(id);

  const endDrag = () => {
    props.setDraggedMapId(null);
    props.setDragOverTargetId(null);
    props.setIsDragOverRootZone(false);
  };

  const drop = (event: DragEvent, parentId: number) => {
    event.preventDefault();
    const id = draggedId(event, draggedMapId);
    endDrag();
    if (id !== null && (parentId === 0 || (id !== parentId && !blocked.has(parentId))))
      props.onReparentMap(id, parentId);
  };

  return (
    <aside
      data-testid="map-tree"
      className="flex w-64 shrink-0 flex-col border-r border-slate-200 bg-slate-50 dark:border-white/10 dark:bg-[#14141c]"
    >
      {/* While a map is dragged, the root zone stands over the search field: no row moves. */}
      <div className="relative p-2">
        <SearchField
          type="search"
          inputSize="sm"
          value={props.searchQuery}
          onChange={props.onChangeSearchQuery}
          onKeyDown={props.onSearchKeyDown}
          placeholder={t("maps.searchPlaceholder")}
        />
        {draggedMapId !== null && (
          <div
            data-testid="map-tree-root-zone"
            onDragOver={(event) => {
              event.preventDefault();
              event.dataTransfer.dropEffect = "move";
              if (!props.isDragOverRootZone) props.setIsDragOverRootZone(true);
            }}
            onDragLeave={() => props.setIsDragOverRootZone(false)}
            onDrop={(event) => drop(event, 0)}
            className={[
              "absolute inset-1 flex items-center justify-center gap-1.5 rounded-md border border-dashed text-xs font-semibold",
              props.isDragOverRootZone
                ? "border-amber-500 bg-amber-50 text-amber-600 dark:bg-amber-950"
                : "border-slate-300 bg-slate-50 text-slate-500 dark:border-white/20 dark:bg-[#14141c]",
            ].join(" ")}
          >
            <CornerLeftUp className="size-3.5" />
            {t("maps.moveToRoot")}
          </div>
        )}
      </div>
      <div
        ref={props.containerRef}
        role="tree"
        tabIndex={0}
        onKeyDown={props.onContainerKeyDown}
        onScroll={rowWindow.onScroll}
        className="min-h-0 flex-1 overflow-y-auto px-1 pb-2 outline-none"
      >
        {rows.length === 0 && <p className="px-3 py-4 text-center text-xs text-slate-500">{t("maps.noMapsFound")}</p>}
        {rowWindow.padTop > 0 && <div style={{ height: rowWindow.padTop }} />}
        {rows.slice(rowWindow.start, rowWindow.end).map((row) => {
          const current = row.file === props.selectedMap;
          const target = props.dragOverTargetId === row.id;
          return (
            <div
              key={row.id}
              role="treeitem"
              aria-level={row.depth + 1}
              aria-selected={current}
              aria-expanded={row.hasChildren ? row.expanded : undefined}
              data-map-id={row.id}
              draggable
              onDragStart={(event) => {
                event.dataTransfer.setData("text/plain", String(row.id));
                event.dataTransfer.effectAllowed = "move";
                props.setDraggedMapId(row.id);
              }}
              onDragEnd={endDrag}
              onDragOver={(event) => {
                if (!canDropOn(row.id)) return;
                event.preventDefault();
                event.dataTransfer.dropEffect = "move";
                if (props.dragOverTargetId !== row.id) props.setDragOverTargetId(row.id);
              }}
              onDragLeave={() => target && props.setDragOverTargetId(null)}
              onDrop={(event) => canDropOn(row.id) && drop(event, row.id)}
              onClick={() => {
                props.onSelectMap(row.file);
                props.containerRef.current?.focus();
              }}
              style={{ height: ROW_HEIGHT, paddingLeft: row.depth * 14 + 6 }}
              className={[
                "flex shrink-0 cursor-pointer items-center gap-1 rounded-md pr-2 text-xs select-none",
                current
                  ? "bg-amber-500/15 text-amber-700 dark:text-amber-300"
                  : "text-slate-700 hover:bg-slate-200/70 dark:text-slate-200 dark:hover:bg-white/5",
                target ? "ring-2 ring-amber-500" : "",
                draggedMapId === row.id ? "opacity-50" : "",
              ].join(" ")}
            >
              {row.hasChildren ? (
                <button
                  type="button"
                  tabIndex={-1}
                  title={row.expanded ? t("maps.collapse") : t("maps.expand")}
                  aria-label={row.expanded ? t("maps.collapse") : t("maps.expand")}
                  onClick={(event) => {
                    event.stopPropagation();
                    props.onToggleFold(row.id);
                  }}
                  className="rounded p-0.5 text-slate-500 hover:bg-slate-300/60 dark:hover:bg-white/10"
                >
                  {row.expanded ? <ChevronDown className="size-3.5" /> : <ChevronRight className="size-3.5" />}
                </button>
              ) : (
                <span className="w-4.5 shrink-0" />
              )}
              <MapIcon className={`size-3.5 shrink-0 ${current ? "text-amber-500" : "text-slate-400"}`} />
              <span className="flex min-w-0 flex-col leading-tight">
                <span className="truncate font-semibold">{row.name}</span>
                <span className="font-mono text-[10px] text-slate-500">Map{padMapId(row.id)}</span>
              </span>
            </div>
          );
        })}
        {rowWindow.padBottom > 0 && <div style={{ height: rowWindow.padBottom }} />}
      </div>
    </aside>
  );
}
