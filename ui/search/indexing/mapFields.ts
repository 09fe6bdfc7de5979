// What the index takes from a map file, picked where the file is parsed (on a reading worker, as a
// rule), so that only that crosses to the page.
import type { ValueDigest } from "../../foundation/host/values/valueAnswers";
import { eventLinksOf } from "./eventLinks";
import { isRecord, isWholeNumber } from "./plainValues";
import type { EventLinks, PlainRecord } from "./searchIndex";

/**
 * What a map file gives the index, picked from its plain values where it is parsed: its events
 * with a whole-number id (in the mapping's order) and its sound and backdrop names; its tile
 * layers and everything else are not kept. The links of its events are read there too, since
 * reading them scans every event's first page.
 */
export type MapFields =
  | { unusable: true }
  | {
      unusable?: undefined;
      events: PlainRecord[];
      /** The key each of `events` stands under in the file's `events` mapping. */
      eventKeys: string[];
      /** The events of `events` that have links, by their place there, with those links. */
      linked: [number, EventLinks][];
      /** Events without a whole-number id, not searched. */
      leftOut: number;
      /** The file has `events` of another shape than a mapping. */
      eventsNotMapping: boolean;
      bgm: unknown;
      bgs: unknown;
      parallax_name: unknown;
    };

export function mapFieldsOf(plain: unknown): MapFields {
  if (!isRecord(plain)) return { unusable: true };
  const events: PlainRecord[] = [];
  const eventKeys: string[] = [];
  let leftOut = 0;
  const source = plain.events;
  if (isRecord(source)) {
    for (const [key, event] of Object.entries(source)) {
      if (!isRecord(event) || !("id" in event)) continue;
      if (isWholeNumber(event.id)) {
        events.push(event);
        eventKeys.push(key);
      } else {
        leftOut += 1;
      }
    }
  }
  return {
    events,
    eventKeys,
    linked: linksOfEvents(events),
    leftOut,
    eventsNotMapping: !isRecord(source) && source !== undefined && source !== null,
    bgm: plain.bgm,
    bgs: plain.bgs,
    parallax_name: plain.parallax_name,
  };
}

/** The events that have links, by their place in `events`, with those links. */
export function linksOfEvents(events: readonly PlainRecord[]): [number, EventLinks][] {
  const linked: [number, EventLinks][] = [];
  events.forEach((event, at) => {
    const links = eventLinksOf(event);
    if (links) linked.push([at, links]);
  });
  return linked;
}

/** A map's tiles, the largest part of its file: never searched, and never changed by a replacement. */
export const MAP_LEFT_OUT = ["data"];

/** The index's digest of a map file, as the reading workers make it from the host's values. */
export const SEARCH_MAP_DIGEST: ValueDigest = { name: "searchMap", digest: mapFieldsOf };
