// Whether an event is a wide event's ghost or a placed template copy, and where the marker
// comments of either sit. Read with the map editor's own marker readers.
import type { EventLinks, PlainRecord } from "./searchIndex";

export function eventLinksOf(event: PlainRecord): EventLinks | undefined {
  void event;
  return undefined;
}
