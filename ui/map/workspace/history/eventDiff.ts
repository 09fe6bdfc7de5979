// Events in the undo history: for each event a change touched, its state before and after — the
// plain event (shared, never changed in place), a clone of its document node and of its ghosts'
// nodes, and where it stood in the file. Undo and redo put those nodes back, so tags, comments
// and ghosts survive; events the change did not touch are not kept at all.
import { isMap } from "yaml";
import type { Document, Node, Pair, YAMLMap } from "yaml";
import type { EngineType } from "../../../foundation/model";
import {
  EventsIndex,
  deleteEventsFromDocument,
  ensureEventsNode,
  eventsNodeOf,
  putEventInDocument,
} from "../../mapEvents/eventDocument";
import type { GhostMap, MapEvent, MapEvents } from "../../mapEvents/eventTypes";

/** The parts of an open map an event change touches. */
export interface EventHolder {
  doc: Document;
  events: MapEvents;
  ghostMap: GhostMap;
}

interface StoredNode {
  id: number;
  node: Node;
}

export interface EventState {
  event: MapEvent | null;
  /** The master's node and its ghosts' nodes (clones), when the document had them. */
  node: Node | null;
  ghosts: readonly StoredNode[];
  ghostIds: readonly number[] | undefined;
  /** The master's place among the entries of `events`. */
  position: number;
}

export interface EventDiff {
  id: string;
  before: EventState;
  after: EventState;
}

function cloneNode(node: unknown): Node | null {
  return node && typeof (node as Node).clone === "function" ? ((node as Node).clone() as Node) : null;
}

function positionOf(node: YAMLMap | undefined, value: unknown): number {
  return node ? node.items.findIndex((pair) => pair.value === value) : -1;
}

/** The state of one event as it stands now. */
function captureEvent(holder: EventHolder, id: string): EventState {
  const eventsNode = eventsNodeOf(holder.doc);
  const index = eventsNode ? new EventsIndex(eventsNode) : undefined;
  const numeric = Number(id);
  const stored = index?.find(numeric);
  const ghostIds = holder.ghostMap[id];
  const ghosts: StoredNode[] = [];
  for (const ghost of ghostIds ?? []) {
    const node = cloneNode(index?.find(ghost));
    if (node) ghosts.push({ id: ghost, node });
  }
  return {
    event: holder.events[id] ?? null,
    node: isMap(stored) ? cloneNode(stored) : null,
    ghosts,
    ghostIds: ghostIds ? [...ghostIds] : undefined,
    position: positionOf(eventsNode, stored),
  };
}

function insertAt(doc: Document, eventsNode: YAMLMap, position: number, id: number, node: Node): void {
  const pair = doc.createPair(doc.createNode(id), node) as Pair;
  const at = position < 0 ? eventsNode.items.length : Math.min(position, eventsNode.items.length);
  eventsNode.items.splice(at, 0, pair);
}

/**
 * Puts an event back into a state: the event and its ghosts as they stand now leave the document,
 * then the kept nodes (clones again, so the history's stay untouched) return to their places.
 */
function restoreEvent(holder: EventHolder, id: string, state: EventState, engine: EngineType): void {
  const numeric = Number(id);
  holder.ghostMap = deleteEventsFromDocument(holder.doc, [numeric], holder.ghostMap);
  if (!state.event) {
    delete holder.events[id];
    return;
  }
  holder.events[id] = state.event;
  if (state.ghostIds) holder.ghostMap[id] = [...state.ghostIds];
  const eventsNode = ensureEventsNode(holder.doc, { engine });
  const index = new EventsIndex(eventsNode);
  if (state.node) insertAt(holder.doc, eventsNode, state.position, numeric, cloneNode(state.node)!);
  else putEventInDocument(holder.doc, state.event, { engine, index });
  const taken = new EventsIndex(eventsNode);
  for (const ghost of state.ghosts) {
    // A ghost id taken meanwhile by another event stays with that event; the save makes ghosts anew.
    if (!taken.find(ghost.id)) insertAt(holder.doc, eventsNode, -1, ghost.id, cloneNode(ghost.node)!);
  }
}

/** Applies one side of every event difference of a step. */
export function applyEventDiffs(
  holder: EventHolder,
  diffs: readonly EventDiff[],
  side: "before" | "after",
  engine: EngineType,
): void {
  const ordered = side === "before" ? [...diffs].reverse() : diffs;
  for (const diff of ordered) restoreEvent(holder, diff.id, diff[side], engine);
}

/**
 * Runs a change of some events and returns its differences: the states of `ids` before, and of
 * `ids` plus the events the change added, after.
 */
export function recordEventChange(
  holder: EventHolder,
  ids: readonly string[],
  change: () => readonly string[] | void,
): EventDiff[] {
  const before = new Map(ids.map((id) => [id, captureEvent(holder, id)]));
  const added = change() ?? [];
  const all = [...new Set([...ids, ...added])];
  return all.map((id) => ({
    id,
    before: before.get(id) ?? { event: null, node: null, ghosts: [], ghostIds: undefined, position: -1 },
    after: captureEvent(holder, id),
  }));
}
