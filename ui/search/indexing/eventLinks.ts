// Whether an event is a wide event's ghost or a placed template copy, and where the marker
// comments of either sit: the map editor rewrites those comments itself, so a replacement must
// leave them alone. Read with the map editor's own marker readers.
import {
  COMMENT_CODE,
  commentText,
  getTemplateRef,
  isGhostComment,
  isTemplateComment,
  isWideComment,
  parseGhostMarker,
} from "../../map/eventModel";
import type { MarkerKind } from "../results/searchResult";
import { listOf, pagesOf } from "./plainValues";
import type { EventLinks, MarkerLine, PlainRecord } from "./searchIndex";

function markerKind(command: unknown, pageIndex: number, isGhost: boolean): MarkerKind | undefined {
  const text = commentText(command);
  if (text === undefined) return undefined;
  // A ghost carries its marker first in every page; the other markers stand in the first page.
  if (isGhost && isGhostComment(text)) return "ghost";
  if (pageIndex !== 0) return undefined;
  if (isWideComment(text)) return "wide";
  if (commentText(command, [COMMENT_CODE]) !== undefined && isTemplateComment(text)) return "template";
  return undefined;
}

/** The event's links, or nothing for an event that is neither and holds no marker. */
export function eventLinksOf(event: PlainRecord): EventLinks | undefined {
  const ghost = parseGhostMarker(event);
  const template = getTemplateRef(event);
  const markers: MarkerLine[] = [];
  const pages = pagesOf(event);
  for (let pageIndex = 0; pageIndex < (ghost ? pages.length : Math.min(1, pages.length)); pageIndex++) {
    const list = listOf(pages[pageIndex]);
    for (let lineIndex = 0; lineIndex < list.length; lineIndex++) {
      const kind = markerKind(list[lineIndex], pageIndex, ghost !== undefined);
      if (kind) markers.push({ pageIndex, lineIndex, kind });
    }
  }
  if (!ghost && !template && markers.length === 0) return undefined;
  const links: EventLinks = { markers };
  if (ghost) links.ghost = { masterId: ghost.masterId, offsetX: ghost.offsetX, offsetY: ghost.offsetY };
  if (template) links.template = { mapId: template.mapId, eventId: template.eventId };
  return links;
}
