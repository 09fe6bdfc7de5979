// A replacement touches a few commands of a file, yet reading the whole file as an editable
// document costs ten times reading its values. So the document is made from an excerpt of the
// text instead, in which every entry a target needs stands as the file writes it (a command of a
// page's or common event's list, a page's graphic or move route, a map property; a wide event and
// its ghosts whole) on the same lines as in the file, the events, pages and common events around
// them reduced to their first lines, and the other items of their lists kept as `~`, so that every
// list keeps its positions. The operations see the file's events and lists through the plain
// values the file was read to (`ready`); the excerpt is changed and written as the whole file
// would be, and its entries are spliced back in place of theirs, the rest of the file kept as it
// is. When anything does not line up there is no excerpt, or no splice, and the whole file is read
// instead.
//
//   const excerpt = mapExcerpt(text, spans, fields, results);    // spans read with MAP_SPANS
//   const { doc } = parseYamlDocument(excerpt.text); excerpt.ready(doc); ... change and write doc ...
//   const whole = excerpt.splice(written);                       // the file's new text, or undefined
//   const { text, content } = excerpt.spliced(written)!;         // ...and what it reads as for the index
//   commonEventsExcerpt(text, spans, items, results)              // spans read with COMMON_EVENT_SPANS
import type { Document } from "yaml";
import { readYamlValues, type EntrySpan, type SpanPlan } from "../../foundation/yaml/yamlValueReader";
import { eventLinksOf } from "../indexing/eventLinks";
import { linksOfEvents, type MapFields } from "../indexing/mapFields";
import { isRecord, listOf, pagesOf } from "../indexing/plainValues";
import type { PlainRecord } from "../indexing/searchIndex";
import type { SearchResult } from "../results/searchResult";
import { holdPlainList } from "./commandInDocument";
import { commonEventNode, listNodeOf, pageNode } from "./documentPlaces";
import { holdFileEvents, isWideMaster } from "./mapEvents";

/** Where the entries an excerpt can take stand in a map file, and in CommonEvents.yaml. */
export const MAP_SPANS: SpanPlan = {
  // A page's condition is located only so that it can be left out.
  events: { "*": { pages: { "*": { condition: true, graphic: true, move_route: true, list: { "*": true } } } } },
  "*": true,
};
export const COMMON_EVENT_SPANS: SpanPlan = { "*": { list: { "*": true } } };

/** An entry as the file writes it, or some of the entries of its value. */
type Want = true | Map<EntrySpan, Want>;

export interface Excerpt {
  text: string;
  /** Gives the excerpt's document the file's events and lists as plain values. */
  ready(doc: Document): void;
  /** The file's text with the excerpt's entries as `written` has them, or undefined when they do not line up. */
  splice(written: string): string | undefined;
  /**
   * The same, with what the new text reads as for the index (a map's fields, the common events'
   * items) when the entries written tell it, so that the new text need not be read again.
   */
  spliced(written: string): Spliced | undefined;
}

export interface Spliced {
  text: string;
  content?: unknown;
}

/** A key of `events` that a document reads as the event `id` (as a number, else as text). */
function namesEvent(key: unknown, id: number): boolean {
  return key === id || key === String(id);
}

const entryOf = (entries: readonly EntrySpan[] | undefined, key: unknown) => entries?.find((e) => e.key === key);

function wantIn(want: Map<EntrySpan, Want>, span: EntrySpan): Map<EntrySpan, Want> | undefined {
  const held = want.get(span);
  if (held === true) return undefined;
  if (held) return held;
  const fresh = new Map<EntrySpan, Want>();
  want.set(span, fresh);
  return fresh;
}

interface Plan {
  root: Map<EntrySpan, Want>;
  /** The page lists whose items the excerpt holds only some of, with their plain values. */
  lists: { eventId: number; pageIndex: number; plain: readonly unknown[] }[];
}

/** Takes the line of a list into the excerpt: a list entry of `holder`, and that item of it. */
function wantLine(want: Map<EntrySpan, Want>, holder: EntrySpan, line: number): boolean {
  const list = entryOf(holder.entries, "list");
  if (!list) return false;
  const listWant = wantIn(want, list);
  const item = entryOf(list.entries, line);
  if (listWant && item) listWant.set(item, true);
  return true;
}

/** What the targets need of the file, or undefined when an excerpt cannot hold it. */
function planFor(spans: EntrySpan[], fields: MapFields, results: readonly SearchResult[]): Plan | undefined {
  if (fields.unusable) return undefined;
  const byName = new Map(fields.eventKeys.map((key, i) => [key, fields.events[i]]));
  const events = entryOf(spans, "events");
  const eventSpans = events?.entries ?? [];
  // Every event must be known as plain values: the operations read their links from them.
  if (eventSpans.some((span) => !byName.has(span.key === null ? "" : String(span.key)))) return undefined;
  const plan: Plan = { root: new Map(), lists: [] };
  const eventWant = () => (events ? wantIn(plan.root, events) : undefined);
  for (const result of results) {
    if (result.targetType !== "map" || result.ghostEventId !== undefined) return undefined;
    const property = result.assetTarget?.mapProperty;
    if (property !== undefined) {
      const span = entryOf(spans, property);
      if (span) plan.root.set(span, true);
      continue;
    }
    const id = result.eventId;
    if (id === undefined) return undefined;
    for (const span of eventSpans) {
      if (!namesEvent(span.key, id)) continue;
      const event = byName.get(String(span.key))!;
      const want = eventWant();
      if (!want || !addEvent(plan, want, span, event, eventSpans, byName, result)) return undefined;
    }
  }
  return plan;
}

/** What one target needs of its event; false when the excerpt cannot hold it. */
function addEvent(
  plan: Plan,
  want: Map<EntrySpan, Want>,
  span: EntrySpan,
  event: PlainRecord,
  eventSpans: readonly EntrySpan[],
  byName: ReadonlyMap<string, PlainRecord>,
  result: SearchResult,
): boolean {
  const links = eventLinksOf(event);
  // A wide event's pages are copied into its ghosts: they are taken whole.
  if (links && isWideMaster(links)) {
    want.set(span, true);
    for (const other of eventSpans)
      if (eventLinksOf(byName.get(String(other.key))!)?.ghost?.masterId === event.id) want.set(other, true);
    return true;
  }
  const eventWant = wantIn(want, span);
  const pages = entryOf(span.entries, "pages");
  if (!eventWant || !pages) return eventWant !== undefined || want.get(span) === true;
  const pagesWant = wantIn(eventWant, pages);
  // Ghosts and template copies are refused from their links; a target there needs no page.
  if (!pagesWant || links?.ghost || links?.template) return true;
  const pageIndex = result.pageIndex ?? 0;
  const page = entryOf(pages.entries, pageIndex);
  const line = result.lineIndex;
  const assetType = result.assetTarget?.assetType;
  const key = line !== undefined ? "list" : assetType === "character_graphic" ? "graphic" : "move_route";
  const entry = entryOf(page?.entries, key);
  // Nothing there to change: the page stays `~`.
  if (!page || !entry) return true;
  const pageWant = wantIn(pagesWant, page);
  if (!pageWant) return true;
  if (line === undefined) {
    pageWant.set(entry, true);
    return true;
  }
  wantLine(pageWant, page, line);
  if (!plan.lists.some((list) => list.eventId === result.eventId && list.pageIndex === pageIndex))
    plan.lists.push({ eventId: result.eventId!, pageIndex, plain: listOf(pagesOf(event)[pageIndex]) });
  return true;
}

/** The entry's key or dash stands first on its line. */
const ownLine = (text: string, span: EntrySpan) => text.slice(span.start, span.at).trim() === "";

/** Writes the entry as the excerpt holds it; false when it cannot be held so. */
function build(text: string, span: EntrySpan, want: Want, out: string[], pieces: EntrySpan[]): boolean {
  const entries = span.entries;
  if (want === true || !entries || entries.length === 0) {
    out.push(text.slice(span.start, span.end));
    pieces.push(span);
    return true;
  }
  const list = span.list === true;
  const head = text.slice(span.start, entries[0].start);
  if (!head.endsWith("\n") || !ownLine(text, entries[0]) || (!list && want.size === 0)) return false;
  out.push(head);
  for (const entry of entries) {
    const inner = want.get(entry);
    if (inner) {
      if (!build(text, entry, inner, out, pieces)) return false;
    } else if (list) {
      if (!ownLine(text, entry)) return false;
      out.push(`${text.slice(entry.start, entry.at)}- ~\n`);
    }
  }
  out.push(text.slice(entries[entries.length - 1].end, span.end));
  return true;
}

/**
 * The spans of `written` that stand where the pieces stand in the excerpt, in the pieces' order:
 * `written` holds the entries of `original` the excerpt took (all items of a list, as `~` where
 * not taken), with the same keys.
 */
function piecesOf(
  written: EntrySpan[],
  original: EntrySpan[],
  list: boolean,
  want: Map<EntrySpan, Want>,
  out: EntrySpan[],
): boolean {
  const kept = list ? original : original.filter((entry) => want.has(entry));
  if (kept.length !== written.length) return false;
  for (let i = 0; i < kept.length; i++) {
    if (written[i].key !== kept[i].key) return false;
    const inner = want.get(kept[i]);
    if (!inner) continue;
    if (inner === true || !kept[i].entries?.length) out.push(written[i]);
    else if (!piecesOf(written[i].entries ?? [], kept[i].entries!, !!kept[i].list, inner, out)) return false;
  }
  return true;
}

/** The excerpt holding what `root` wants of the file, or undefined when it cannot be made. */
function excerptOf(
  text: string,
  spans: EntrySpan[],
  rootList: boolean,
  root: Map<EntrySpan, Want>,
  ready: (doc: Document) => void,
  plan: SpanPlan,
  contentAfter: (written: unknown) => unknown,
): Excerpt | undefined {
  if (root.size === 0 || spans.length === 0) return undefined;
  const out = [text.slice(0, spans[0].start)];
  const pieces: EntrySpan[] = [];
  for (const span of spans) {
    const want = root.get(span);
    if (want) {
      if (!build(text, span, want, out, pieces)) return undefined;
    } else if (rootList) {
      if (!ownLine(text, span)) return undefined;
      out.push(`${text.slice(span.start, span.at)}- ~\n`);
    }
  }
  const excerpt = out.join("");
  const header = out[0];
  const spliced = (written: string): Spliced | undefined => {
    const read = readYamlValues(written, { spans: plan });
    const after = read?.spans;
    const moved: EntrySpan[] = [];
    if (!after || written.slice(0, after[0]?.start ?? 0) !== header) return undefined;
    if (!piecesOf(after, spans, rootList, root, moved) || moved.length !== pieces.length) return undefined;
    // Nothing but the pieces changed: the written text with the file's pieces is the excerpt.
    let check = "";
    let whole = "";
    let at = 0;
    let from = 0;
    moved.forEach((span, i) => {
      check += written.slice(at, span.start) + text.slice(pieces[i].start, pieces[i].end);
      at = span.end;
      whole += text.slice(from, pieces[i].start) + written.slice(span.start, span.end);
      from = pieces[i].end;
    });
    if (check + written.slice(at) !== excerpt) return undefined;
    const content = contentAfter(read!.value);
    return { text: whole + text.slice(from), content: content === UNTOLD ? undefined : content };
  };
  return { text: excerpt, ready, spliced, splice: (written) => spliced(written)?.text };
}

const UNTOLD = Symbol("untold");

/**
 * `old` with the entries `want` took whole replaced by the values `written` holds for them, copied
 * along the way down; UNTOLD when `written` does not hold them.
 */
function withWritten(old: unknown, written: unknown, want: Map<EntrySpan, Want>): unknown {
  const list = Array.isArray(old);
  if (list ? !Array.isArray(written) : !isRecord(old) || !isRecord(written)) return UNTOLD;
  const from = old as Record<string, unknown>;
  const into = written as Record<string, unknown>;
  const out: Record<string, unknown> = list
    ? ([...(old as unknown[])] as unknown as Record<string, unknown>)
    : { ...from };
  for (const [span, inner] of want) {
    const key = String(span.key);
    if (!(key in into)) return UNTOLD;
    const value = inner === true ? into[key] : withWritten(from[key], into[key], inner);
    if (value === UNTOLD) return UNTOLD;
    out[key] = value;
  }
  return out;
}

/** A map's fields once the excerpt's entries are written back; UNTOLD when they do not line up. */
function fieldsAfter(fields: MapFields & { unusable?: undefined }, root: Map<EntrySpan, Want>, written: unknown) {
  const before = {
    bgm: fields.bgm,
    bgs: fields.bgs,
    parallax_name: fields.parallax_name,
    events: Object.fromEntries(fields.eventKeys.map((key, i) => [key, fields.events[i]])),
  };
  const after = withWritten(before, written, root);
  if (after === UNTOLD) return UNTOLD;
  const { bgm, bgs, parallax_name, events } = after as typeof before;
  const kept = fields.eventKeys.map((key) => events[key]);
  // An event that no longer reads as the same event is the whole file's to tell.
  if (kept.some((event, i) => !isRecord(event) || event.id !== fields.events[i].id)) return UNTOLD;
  const keptEvents = kept as PlainRecord[];
  return { ...fields, events: keptEvents, linked: linksOfEvents(keptEvents), bgm, bgs, parallax_name };
}

export function mapExcerpt(
  text: string,
  spans: EntrySpan[],
  fields: MapFields,
  results: readonly SearchResult[],
): Excerpt | undefined {
  const plan = planFor(spans, fields, results);
  if (!plan || fields.unusable) return undefined;
  const byName: Record<string, unknown> = {};
  fields.eventKeys.forEach((key, i) => (byName[key] = fields.events[i]));
  const ready = (doc: Document) => {
    holdFileEvents(doc, byName);
    for (const list of plan.lists) {
      const node = listNodeOf(pageNode(doc, list.eventId, list.pageIndex));
      if (node) holdPlainList(node, [...list.plain]);
    }
  };
  const usable = fields;
  return excerptOf(text, spans, false, plan.root, ready, MAP_SPANS, (written) =>
    fieldsAfter(usable, plan.root, written),
  );
}

/** The excerpt of CommonEvents.yaml (its items as plain values) that the common-event targets need. */
export function commonEventsExcerpt(
  text: string,
  spans: EntrySpan[],
  items: readonly unknown[],
  results: readonly SearchResult[],
): Excerpt | undefined {
  if (spans.length !== items.length) return undefined;
  const root = new Map<EntrySpan, Want>();
  const lists = new Map<number, readonly unknown[]>();
  for (const result of results) {
    const id = result.commonEventId;
    const line = result.lineIndex;
    if (result.targetType !== "commonEvent" || id === undefined || line === undefined) return undefined;
    // The one a document finds: the first mapping whose `id` is this one's.
    const at = items.findIndex((item) => isRecord(item) && item.id === id);
    if (at < 0) continue;
    const want = wantIn(root, spans[at]);
    if (want && wantLine(want, spans[at], line)) lists.set(id, listOf(items[at]));
  }
  const ready = (doc: Document) => {
    for (const [id, plain] of lists) {
      const node = listNodeOf(commonEventNode(doc, id));
      if (node) holdPlainList(node, [...plain]);
    }
  };
  return excerptOf(text, spans, true, root, ready, COMMON_EVENT_SPANS, (written) => withWritten(items, written, root));
}
