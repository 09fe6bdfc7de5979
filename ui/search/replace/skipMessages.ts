// The texts that report a target a replacement left alone, in the user's language.
import i18next from "i18next";
import type { EngineType } from "../../foundation/model";
import { getCommandInfo } from "../../events";
import type { SearchResult } from "../results/searchResult";
import type { SkipReason } from "./targetOutcome";

function t(key: string, options?: Record<string, unknown>): string {
  return i18next.t(key, options);
}

function eventLabel(result: SearchResult): string {
  const id = result.ghostEventId ?? result.eventId;
  const name = result.ghostEventId === undefined ? result.eventName : undefined;
  return name ? `#${id} "${name}"` : `#${id}`;
}

/** Where a hit stands, for a report: the event, page and line, the common event and line, or the map. */
function placeText(result: SearchResult): string {
  const line = result.lineIndex === undefined ? undefined : result.lineIndex + 1;
  if (result.targetType === "commonEvent") {
    return t("globalSearch.replacePlaceCommonEvent", { id: result.commonEventId, line: line ?? 1 });
  }
  if (result.eventId === undefined) return t("globalSearch.replacePlaceMap");
  const page = (result.pageIndex ?? 0) + 1;
  const event = eventLabel(result);
  return line === undefined
    ? t("globalSearch.replacePlaceEvent", { event, page })
    : t("globalSearch.replacePlaceEventLine", { event, page, line });
}

function commandName(code: number, engineType: EngineType): string {
  return `[${code}] ${getCommandInfo(code, engineType).name}`;
}

export function skipText(
  reason: SkipReason,
  result: SearchResult,
  engineType: EngineType,
  templateName: string,
): string {
  const place = placeText(result);
  switch (reason.why) {
    case "changed":
      return t("globalSearch.skipChanged", { place });
    case "marker":
      return t("globalSearch.skipMarker", { place });
    case "template":
      return t("globalSearch.skipTemplate", { place, template: templateName });
    case "ghost":
      return t("globalSearch.skipGhost", { place, id: reason.masterId });
    case "structure":
      return t(`globalSearch.skipStructure_${reason.refusal}`, {
        place,
        from: commandName(reason.from, engineType),
        to: commandName(reason.to, engineType),
      });
  }
}

export function ghostsLeftText(result: SearchResult, ghosts: readonly number[]): string {
  return t("globalSearch.skipGhostCopies", {
    place: placeText(result),
    ghosts: ghosts.map((id) => `#${id}`).join(", "),
  });
}
