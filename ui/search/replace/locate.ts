// The holder of a target in a document: the map event's page or the common event, with the
// event's links. Targets the map editor owns (its marker comments, template copies, ghosts of wide
// events) are refused here.
import type { Document, YAMLMap } from "yaml";
import type { EventLinks } from "../indexing/searchIndex";
import { commonEventNode, eventNode, itemAt, mapValue } from "./documentPlaces";
import { eventLinks, isMarkerLine } from "./mapEvents";
import { NOT_FOUND, skipped, type TargetOutcome, type TargetPlace } from "./targetOutcome";
import { isMap } from "yaml";

export interface Located {
  /** The page of a map event, or the common event. */
  holder: YAMLMap;
  /** Map targets: the event's id and links. */
  eventId?: number;
  links?: EventLinks;
  pageIndex: number;
}

export function locate(doc: Document, target: TargetPlace): Located | TargetOutcome {
  if (target.targetType === "commonEvent") {
    const holder = typeof target.commonEventId === "number" ? commonEventNode(doc, target.commonEventId) : undefined;
    return holder ? { holder, pageIndex: 0 } : NOT_FOUND;
  }
  const eventId = target.eventId;
  if (typeof eventId !== "number") return NOT_FOUND;
  const event = eventNode(doc, eventId);
  if (!event) return NOT_FOUND;
  const links = eventLinks(doc, eventId, event);
  if (links.ghost) return skipped({ why: "ghost", masterId: links.ghost.masterId });
  if (links.template) return skipped({ why: "template", template: links.template });
  const pageIndex = target.pageIndex ?? 0;
  if (target.lineIndex !== undefined && isMarkerLine(links, pageIndex, target.lineIndex))
    return skipped({ why: "marker" });
  const page = itemAt(mapValue(event, "pages"), pageIndex);
  return isMap(page) ? { holder: page, eventId, links, pageIndex } : NOT_FOUND;
}

export function isLocated(value: Located | TargetOutcome): value is Located {
  return "holder" in value;
}
