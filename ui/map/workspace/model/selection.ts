// Which events end up selected: after a delete, for a navigation target, and for clicks in the
// event list.
import type { GhostMap, MapEvents } from "../../mapEvents/eventTypes";

/** The event a target names: itself, or the master of a ghost (ghosts are folded away). */
export function targetEventId(events: MapEvents, ghostMap: GhostMap, eventId: number | undefined): string | null {
  if (eventId === undefined || !Number.isFinite(eventId)) return null;
  const key = String(eventId);
  if (events[key]) return key;
  for (const [master, ghosts] of Object.entries(ghostMap)) {
    if (ghosts.includes(eventId) && events[master]) return master;
  }
  return null;
}

/** The selected events that remain, else the first remaining event, else none. */
export function selectionAfterDelete(selection: readonly string[], events: MapEvents): string[] {
  const kept = selection.filter((id) => events[id]);
  if (kept.length > 0) return kept;
  const first = Object.keys(events)[0];
  return first === undefined ? [] : [first];
}

/** The leader first, then the others in their order, without repeats. */
export function withLeader(ids: readonly string[], leader: string | null): string[] {
  const rest = [...new Set(ids)].filter((id) => id !== leader);
  return leader !== null && ids.includes(leader) ? [leader, ...rest] : rest;
}

export type ListClick = { kind: "plain" } | { kind: "toggle" } | { kind: "range" };

/**
 * The selection after a click on a row of the event list: Shift adds the rows from the last
 * selected one to this one, in the list's order; Cmd/Ctrl toggles the row; a plain click selects
 * it alone. The clicked row leads unless it was toggled off.
 */
export function listSelection(
  selection: readonly string[],
  rows: readonly string[],
  id: string,
  click: ListClick,
): string[] {
  if (click.kind === "toggle") {
    return selection.includes(id) ? selection.filter((other) => other !== id) : [id, ...selection];
  }
  if (click.kind === "range" && selection.length > 0) {
    const anchor = rows.indexOf(selection[0]);
    const at = rows.indexOf(id);
    if (anchor >= 0 && at >= 0) {
      const range = rows.slice(Math.min(anchor, at), Math.max(anchor, at) + 1);
      return withLeader([...selection, ...range], id);
    }
  }
  return [id];
}
