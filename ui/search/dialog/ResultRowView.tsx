// One row of the result list: a section heading, a group heading, or a hit with its place, its
// description, the link that opens it and, in replace mode, its Replace button; a hit that has
// not arrived yet holds its place.
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { TFunction } from "i18next";
import type { SearchAssetType, SearchResult } from "../results/searchResult";
import type { ResultGroup, ResultRow } from "./resultGroups";
import { padId } from "./searchView";

export const RESULT_ROW_HEIGHT = 52;

const ASSET_LABELS: Partial<Record<SearchAssetType, string>> = {
  character_graphic: "assetTypeCharacter",
  actor_character_graphic: "assetTypeCharacter",
  face_graphic: "assetTypeFace",
  actor_face_graphic: "assetTypeFace",
  actor_battler_graphic: "assetTypeBattler",
  picture: "assetTypePicture",
  bgm: "assetTypeBgm",
  bgs: "assetTypeBgs",
  me: "assetTypeMe",
  se: "assetTypeSe",
  move_route_graphic: "assetTypeMoveRoute",
  map_bgm: "assetTypeMapBgm",
  map_bgs: "assetTypeMapBgs",
  map_parallax: "assetTypeMapParallax",
};

function assetKindLabel(t: TFunction, kind: string): string {
  const key = ASSET_LABELS[kind as SearchAssetType];
  return key ? t(`globalSearch.${key}`) : kind;
}

export interface ResultRowViewProps {
  row: ResultRow;
  onNavigate: (result: SearchResult) => void;
  /** The Replace button of a hit, when the shown tab replaces. */
  replaceButton?: (result: SearchResult) => ReactNode;
}

function placeParts(t: TFunction, result: SearchResult, group: ResultGroup): string[] {
  const parts: string[] = [];
  if (result.targetType === "map") {
    parts.push(result.eventName || (result.eventId === undefined ? group.name : `EV${padId(result.eventId, 3)}`));
    if (result.eventId !== undefined) parts.push(`#${result.eventId}`);
    if (result.eventX !== undefined && result.eventY !== undefined)
      parts.push(t("globalSearch.coordinates", { x: result.eventX, y: result.eventY }));
    if (result.pageIndex !== undefined) parts.push(t("globalSearch.eventPage", { page: result.pageIndex + 1 }));
  }
  if (result.matchType === "asset" && result.assetType)
    parts.push(`${assetKindLabel(t, result.assetType)} "${result.assetName ?? ""}"`);
  else if (result.graphicName) parts.push(result.graphicName);
  if (result.lineIndex !== undefined) parts.push(t("globalSearch.eventLine", { line: result.lineIndex + 1 }));
  return parts;
}

function GroupHeading({ group }: { group: ResultGroup }) {
  const { t } = useTranslation();
  const title =
    group.kind === "map"
      ? `${group.name}${group.fileLabel ? ` (${group.fileLabel})` : ""}`
      : t("globalSearch.commonEventSectionHeader", { id: group.id, name: group.name || `Common Event ${group.id}` });
  return (
    <div className="flex h-full items-end gap-2 px-3 pb-1 text-xs font-bold text-slate-700 dark:text-slate-200">
      <span className="truncate">{title}</span>
      <span className="font-normal text-slate-400">{t("globalSearch.usagesCount", { count: group.count })}</span>
    </div>
  );
}

/** A hit that has not arrived yet: its place, quietly. */
function PendingRow() {
  return (
    <div
      data-testid="search-result-pending"
      aria-hidden
      className="mx-2 flex h-full flex-col justify-center gap-1.5 border-b border-slate-100 px-2 dark:border-white/5"
    >
      <div className="h-2.5 w-2/5 rounded bg-slate-500/10" />
      <div className="h-2.5 w-3/5 rounded bg-slate-500/10" />
    </div>
  );
}

export function ResultRowView({ row, onNavigate, replaceButton }: ResultRowViewProps) {
  const { t } = useTranslation();
  if (row.kind === "section") {
    return (
      <div className="flex h-full items-end px-3 pb-1 text-[11px] font-bold tracking-wide text-amber-600 uppercase dark:text-amber-400">
        {t(row.section === "maps" ? "sidebar.maps" : "sidebar.commonEvents")} ({row.count})
      </div>
    );
  }
  if (row.kind === "group") return <GroupHeading group={row.group} />;
  const { result, group } = row;
  if (!result) return <PendingRow />;
  const navigate = () => onNavigate(result);
  return (
    <div
      data-testid="search-result"
      data-result-id={result.id}
      className="mx-2 flex h-full items-center gap-2 border-b border-slate-100 px-2 dark:border-white/5"
    >
      <button
        type="button"
        title={t("globalSearch.clickToNavigate")}
        onClick={navigate}
        className="min-w-0 flex-1 text-left"
      >
        <div className="truncate text-xs text-slate-700 dark:text-slate-200">
          {placeParts(t, result, group).join(" · ")}
        </div>
        <div className="truncate font-mono text-[11px] text-slate-500">{result.description}</div>
      </button>
      {replaceButton?.(result)}
      <button
        type="button"
        onClick={navigate}
        className="shrink-0 text-[11px] text-amber-600 hover:underline dark:text-amber-400"
      >
        {t("globalSearch.clickToNavigate")}
      </button>
    </div>
  );
}
