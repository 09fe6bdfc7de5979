// A replacement touches a few events of a map file, yet reading the whole file as an editable
// document costs ten times reading its values. So the document is made from an excerpt of the
// text instead: the root's header, the root entries the targets need and, of the `events` entry,
// only the events they need, each as the file writes it and in the file's order. The excerpt is
// changed and written as the whole file would be, and its entries are spliced back in place of
// theirs; the rest of the file is kept as it is. When anything does not line up, there is no
// excerpt (or no splice) and the whole file is read instead.
//
//   const excerpt = excerptOf(text, spans, { root: (key) => key === "bgm", event: (key) => key === 4 });
//   ... read excerpt.text as a document, change it, write it ...
//   const whole = excerpt?.splice(written);   // the file's new text, or undefined
import { readYamlValues, type EntrySpan, type EntrySpans } from "../../foundation";
import { eventLinksOf } from "../indexing/eventLinks";
import type { MapFields } from "../indexing/mapFields";
import type { SearchResult } from "../results/searchResult";

const EVENTS = "events";

export interface Keep {
  /** Root entries other than `events` to take. */
  root: (key: unknown) => boolean;
  /** Entries of `events` to take. */
  event: (key: unknown) => boolean;
}

export interface Excerpt {
  text: string;
  /** The whole file's text with the excerpt's entries as `written` has them, or undefined when they do not line up. */
  splice(written: string): string | undefined;
}

interface Taken {
  root: EntrySpan[];
  /** The `events` entry, when taken, with the events taken from it. */
  events?: { entry: EntrySpan; taken: EntrySpan[] };
}

/** A key of `events` that a document reads as the event with one of these ids (as a number, else as text). */
function namesEvent(key: unknown, ids: ReadonlySet<number>): boolean {
  if (typeof key === "number") return ids.has(key);
  return typeof key === "string" && ids.has(Number(key)) && String(Number(key)) === key;
}

/**
 * The entries the targets of one map file need: the events they name, the ghosts of those events
 * (which a replacement changes with their master), every entry whose event the file's fields do
 * not hold (it might be a ghost too), and the map properties they name.
 */
export function keepForTargets(results: readonly SearchResult[], fields: MapFields): Keep | undefined {
  if (fields.unusable) return undefined;
  const ids = new Set<number>();
  const properties = new Set<string>();
  for (const result of results) {
    if (result.eventId !== undefined) ids.add(result.eventId);
    if (result.ghostEventId !== undefined) ids.add(result.ghostEventId);
    if (result.assetTarget?.mapProperty) properties.add(result.assetTarget.mapProperty);
  }
  const byKey = new Map(fields.eventKeys.map((key, i) => [key, fields.events[i]]));
  return {
    root: (key) => typeof key === "string" && properties.has(key),
    event: (key) => {
      if (namesEvent(key, ids)) return true;
      const event = byKey.get(key === null ? "" : String(key));
      const master = event ? eventLinksOf(event)?.ghost?.masterId : undefined;
      return !event || (master !== undefined && ids.has(master));
    },
  };
}

const slice = (text: string, span: { start: number; end: number }) => text.slice(span.start, span.end);

/** Where the `events` entry's own line ends and its first event starts. */
const eventsHead = (text: string, entry: EntrySpan, first: EntrySpan) => text.slice(entry.start, first.start);

export function excerptOf(text: string, spans: EntrySpans, keep: Keep): Excerpt | undefined {
  if (spans.root.length === 0) return undefined;
  const header = text.slice(0, spans.root[0].start);
  const events = spans.nested.get(EVENTS);
  const taken: Taken = { root: [] };
  let body = "";
  for (const entry of spans.root) {
    if (entry.key === EVENTS && events) {
      const chosen = events.filter((event) => keep.event(event.key));
      if (chosen.length === 0) continue;
      taken.root.push(entry);
      taken.events = { entry, taken: chosen };
      body += eventsHead(text, entry, events[0]) + chosen.map((event) => slice(text, event)).join("");
    } else if (entry.key !== EVENTS && keep.root(entry.key)) {
      taken.root.push(entry);
      body += slice(text, entry);
    }
  }
  if (taken.root.length === 0) return undefined;
  return { text: header + body, splice: (written) => splice(text, spans, header, taken, written) };
}

/** The same keys in the same order. */
function sameKeys(a: readonly EntrySpan[], b: readonly EntrySpan[]): boolean {
  return a.length === b.length && a.every((span, i) => span.key === b[i].key);
}

function splice(text: string, spans: EntrySpans, header: string, taken: Taken, written: string): string | undefined {
  const read = readYamlValues(written, { spans: [EVENTS] })?.spans;
  if (!read || !sameKeys(read.root, taken.root) || written.slice(0, read.root[0].start) !== header) return undefined;
  const newRoot = new Map(taken.root.map((entry, i) => [entry, read.root[i]]));
  let newEvents: Map<EntrySpan, EntrySpan> | undefined;
  if (taken.events) {
    const events = read.nested.get(EVENTS);
    const firstOld = spans.nested.get(EVENTS)![0];
    const newEntry = newRoot.get(taken.events.entry)!;
    if (!events || !sameKeys(events, taken.events.taken)) return undefined;
    // The `events` line itself is written as it was.
    if (eventsHead(written, newEntry, events[0]) !== eventsHead(text, taken.events.entry, firstOld)) return undefined;
    newEvents = new Map(taken.events.taken.map((event, i) => [event, events[i]]));
  }
  let out = header;
  let end = spans.root[0].start;
  for (const entry of spans.root) {
    out += text.slice(end, entry.start);
    end = entry.end;
    const replaced = newRoot.get(entry);
    if (!replaced) {
      out += slice(text, entry);
    } else if (entry === taken.events?.entry && newEvents) {
      const events = spans.nested.get(EVENTS)!;
      out += eventsHead(text, entry, events[0]);
      let at = events[0].start;
      for (const event of events) {
        out += text.slice(at, event.start);
        const rewritten = newEvents.get(event);
        out += rewritten ? slice(written, rewritten) : slice(text, event);
        at = event.end;
      }
      out += text.slice(at, entry.end);
    } else {
      out += slice(written, replaced);
    }
  }
  return out + text.slice(end);
}
