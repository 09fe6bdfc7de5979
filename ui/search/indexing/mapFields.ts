// What the index takes from a map file, picked where the file is parsed (on a reading worker, as a
// rule), so that only that crosses to the page.
import { isRecord, isWholeNumber } from "./plainValues";
import type { PlainRecord } from "./searchIndex";

/**
 * What a map file gives the index, picked from its plain values where it is parsed: its events
 * with a whole-number id (in the mapping's order) and its sound and backdrop names; its tile
 * layers and everything else are not kept.
 */
export type MapFields =
  | { unusable: true }
  | {
      unusable?: undefined;
      events: PlainRecord[];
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
  let leftOut = 0;
  const source = plain.events;
  if (isRecord(source)) {
    for (const event of Object.values(source)) {
      if (!isRecord(event) || !("id" in event)) continue;
      if (isWholeNumber(event.id)) events.push(event);
      else leftOut += 1;
    }
  }
  return {
    events,
    leftOut,
    eventsNotMapping: !isRecord(source) && source !== undefined && source !== null,
    bgm: plain.bgm,
    bgs: plain.bgs,
    parallax_name: plain.parallax_name,
  };
}
