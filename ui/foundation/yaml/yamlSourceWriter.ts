// Fast write-back of documents read from text. Writing a large document through the YAML
// library takes tens to hundreds of milliseconds, yet an edit touches a few nodes. So the text a
// document was read from is kept with a record of every node as read; on writing, every entry of
// a mapping or list that is unchanged is copied from that text, and only changed entries are
// written anew (as the library writes them) and spliced in, at any depth.
//
//   rememberSourceSteps(doc, text)   right after parsing
//   writeFromSource(doc, lineWidth)  the document's text (lineWidth 0: no folding)
//
// Changes are found by comparing nodes with the record, so edits made through the YAML library
// directly are seen as well. A collection whose text is not in plain block layout (comments or
// blank lines between entries, flow style) is written whole when it changed; when the root
// cannot be spliced, the library writes the whole document.
import { Document, YAMLMap, YAMLSeq, isAlias, isMap, isPair, isScalar, isSeq } from "yaml";
import type { Node, Pair, Scalar } from "yaml";
import { runSteps, type Steps } from "../model/slices";

interface Source {
  text: string;
  root: unknown;
  docComments: [unknown, unknown];
}

const MAP = 1;
const SEQ = 2;

// Per entry of a mapping: the pair, its key node, key value, key type, key extras, value node,
// value's value, type and extras; of a list: the item, its value, type and extras. A child that is
// a collection has COLLECTION for its value and a record of its own.
const MAP_STRIDE = 9;
const SEQ_STRIDE = 4;
const COLLECTION = Symbol("collection");

/** A collection as read: its own properties, its entries, and where they stand in the text. */
interface CollectionRecord {
  source: Source;
  node: object;
  kind: typeof MAP | typeof SEQ;
  tag: unknown;
  flow: unknown;
  anchor: unknown;
  comment: unknown;
  commentBefore: unknown;
  spaceBefore: unknown;
  entries: unknown[];
  states: unknown[];
  layout?: Layout;
  /** Entry → index in `entries`, made when an entry is sought away from its place. */
  positions?: Map<unknown, number>;
}

interface Layout {
  /** Column of every entry's first character (key or dash). */
  column: number;
  bodyStart: number;
  bodyEnd: number;
  /** Per entry: from its key or dash to the end of its last line, and where a nested body starts (−1: none). */
  starts: number[];
  ends: number[];
  valueStarts: number[];
}

const sources = new WeakMap<Document, Source>();

// Records live on the collections themselves (a weak map of every node of a large file costs far
// more in garbage collection); scalars are recorded in their collection's states. A record names
// its node and source, so a cloned collection carries none.
const RECORD = Symbol("source record");
type Recorded = { [RECORD]?: CollectionRecord };

function recordOf(source: Source, node: unknown): CollectionRecord | undefined {
  if (typeof node !== "object" || node === null) return undefined;
  const rec = (node as Recorded)[RECORD];
  return rec !== undefined && rec.node === node && rec.source === source ? rec : undefined;
}

// ---------------------------------------------------------------- recording

class NotSpliced extends Error {}

/**
 * Called once right after parsing, as a pass in steps: remembers the text and the state of every
 * node, the root's entries and those of its collections.
 */
export function* rememberSourceSteps(doc: Document, text: string): Steps<void> {
  if (doc.errors.length > 0 || !(isMap(doc.contents) || isSeq(doc.contents))) return;
  const source: Source = { text, root: doc.contents, docComments: [doc.commentBefore, doc.comment] };
  try {
    yield* recordSteps(source, doc.contents, 0);
  } catch (error) {
    // Aliases, or nesting too deep to walk: such a document is written whole.
    if (error instanceof NotSpliced) return;
    throw error;
  }
  sources.set(doc, source);
}

/** The extras of a scalar (tag, format and the rest), or undefined when it has none. */
function extrasOf(n: Scalar): unknown[] | undefined {
  const { tag, format, minFractionDigits, comment, commentBefore, spaceBefore, anchor } = n;
  if (
    tag === undefined &&
    format === undefined &&
    minFractionDigits === undefined &&
    comment === undefined &&
    commentBefore === undefined &&
    !spaceBefore &&
    anchor === undefined
  ) {
    return undefined;
  }
  return [tag, format, minFractionDigits, comment, commentBefore, !!spaceBefore, anchor];
}

/** Pushes the state of a child node: a scalar's value, type and extras, or a collection's mark. */
function pushChild(source: Source, states: unknown[], child: unknown, depth: number): void {
  if (isScalar(child)) {
    states.push(child.value, child.type, extrasOf(child));
  } else if (isMap(child) || isSeq(child)) {
    record(source, child, depth + 1);
    states.push(COLLECTION, undefined, undefined);
  } else if (isAlias(child)) {
    throw new NotSpliced();
  } else {
    states.push(child, undefined, undefined);
  }
}

function record(source: Source, node: YAMLMap | YAMLSeq, depth: number): void {
  if (depth > 400) throw new NotSpliced();
  const map = isMap(node);
  const items = node.items as unknown[];
  const states: unknown[] = [];
  for (const entry of items) {
    if (map) {
      const pair = entry as Pair;
      states.push(pair, pair.key);
      pushChild(source, states, pair.key, depth);
      states.push(pair.value);
      pushChild(source, states, pair.value, depth);
    } else {
      states.push(entry);
      pushChild(source, states, entry, depth);
    }
  }
  keepRecord(source, node, states);
}

// The root and its collections hold the many entries of a large file: they are recorded one
// entry a step, with how far into the text the step got.
function* recordSteps(source: Source, node: YAMLMap | YAMLSeq, depth: number): Steps<void> {
  if (depth > 1) return record(source, node, depth);
  const map = isMap(node);
  const items = node.items as unknown[];
  const states: unknown[] = [];
  const length = source.text.length || 1;
  const child = function* (value: unknown): Steps<void> {
    if (isMap(value) || isSeq(value)) {
      yield* recordSteps(source, value, depth + 1);
      states.push(COLLECTION, undefined, undefined);
    } else {
      pushChild(source, states, value, depth);
    }
  };
  for (const entry of items) {
    if (map) {
      const pair = entry as Pair;
      states.push(pair, pair.key);
      pushChild(source, states, pair.key, depth);
      states.push(pair.value);
      yield* child(pair.value);
      yield (rangeOf(pair.value)?.[2] ?? 0) / length;
    } else {
      states.push(entry);
      yield* child(entry);
      yield (rangeOf(entry)?.[2] ?? 0) / length;
    }
  }
  keepRecord(source, node, states);
}

function keepRecord(source: Source, node: YAMLMap | YAMLSeq, states: unknown[]): void {
  const rec: CollectionRecord = {
    source,
    node,
    kind: isMap(node) ? MAP : SEQ,
    tag: node.tag,
    flow: node.flow,
    anchor: node.anchor,
    comment: node.comment,
    commentBefore: node.commentBefore,
    spaceBefore: node.spaceBefore,
    entries: (node.items as unknown[]).slice(),
    states,
  };
  rec.layout = layoutOf(source.text, node);
  (node as Recorded)[RECORD] = rec;
}

function rangeOf(node: unknown): [number, number, number] | undefined {
  if (isScalar(node) || isMap(node) || isSeq(node)) return node.range ?? undefined;
  return undefined;
}

function endsLine(text: string, at: number): boolean {
  return at === text.length || text.charCodeAt(at - 1) === 10;
}

function blanks(text: string, from: number, to: number): boolean {
  for (let i = from; i < to; i++) if (text.charCodeAt(i) !== 32) return false;
  return true;
}

function isBlock(node: unknown): boolean {
  return (isMap(node) || isSeq(node)) && !node.flow;
}

/** The block layout of a collection's entries, or undefined when its text is laid out otherwise. */
function layoutOf(text: string, node: YAMLMap | YAMLSeq): Layout | undefined {
  const range = node.range;
  if (node.flow || !range || node.items.length === 0) return undefined;
  const column = range[0] - (text.lastIndexOf("\n", range[0] - 1) + 1);
  const starts: number[] = [];
  const ends: number[] = [];
  const valueStarts: number[] = [];
  let previousEnd = -1;
  for (const entry of node.items as unknown[]) {
    const start = previousEnd < 0 ? range[0] : previousEnd + column;
    if (previousEnd >= 0 && !blanks(text, previousEnd, start)) return undefined;
    let end: number;
    let valueStart = -1;
    if (isPair(entry)) {
      const keyRange = rangeOf(entry.key);
      const valueRange = rangeOf(entry.value);
      if (!keyRange || !valueRange || keyRange[0] !== start) return undefined;
      if ((entry.key as Node).commentBefore || (entry.key as Node).spaceBefore) return undefined;
      end = valueRange[2];
      if (isBlock(entry.value)) valueStart = valueRange[0];
    } else {
      const range = rangeOf(entry);
      if (!range || (entry as Node).commentBefore || (entry as Node).spaceBefore) return undefined;
      if (text.charCodeAt(start) !== 45 /* - */ || !" \n".includes(text[start + 1] ?? "")) return undefined;
      end = range[2];
      if (isBlock(entry)) valueStart = range[0];
    }
    if (!endsLine(text, end)) return undefined;
    starts.push(start);
    ends.push(end);
    valueStarts.push(valueStart);
    previousEnd = end;
  }
  return { column, bodyStart: range[0], bodyEnd: previousEnd, starts, ends, valueStarts };
}

// ---------------------------------------------------------------- comparing with the record

function same(a: unknown, b: unknown): boolean {
  return a === b || (a !== a && b !== b);
}

function scalarClean(node: unknown, value: unknown, type: unknown, extras: unknown): boolean {
  const n = node as Scalar;
  if (!same(n.value, value) || n.type !== type) return false;
  if (extras === undefined) {
    return (
      n.tag === undefined &&
      n.format === undefined &&
      n.minFractionDigits === undefined &&
      n.comment === undefined &&
      n.commentBefore === undefined &&
      !n.spaceBefore &&
      n.anchor === undefined
    );
  }
  const e = extras as unknown[];
  return (
    n.tag === e[0] &&
    n.format === e[1] &&
    n.minFractionDigits === e[2] &&
    n.comment === e[3] &&
    n.commentBefore === e[4] &&
    !!n.spaceBefore === e[5] &&
    n.anchor === e[6]
  );
}

/** Whether a recorded child (its node at `states[at]`, its state after) is as read. */
function childClean(source: Source, states: unknown[], at: number): boolean {
  const node = states[at];
  const value = states[at + 1];
  if (value === COLLECTION) return collectionClean(source, node);
  if (typeof node !== "object" || node === null) return true; // a plain key kept as it was
  return scalarClean(node, value, states[at + 2], states[at + 3]);
}

/** Whether the collection's own properties (not its entries) are as read. */
function frameClean(rec: CollectionRecord, node: unknown): boolean {
  const n = node as YAMLMap;
  return (
    n.tag === rec.tag &&
    n.flow === rec.flow &&
    n.anchor === rec.anchor &&
    n.comment === rec.comment &&
    n.commentBefore === rec.commentBefore &&
    n.spaceBefore === rec.spaceBefore
  );
}

/** Whether entry `index` of a record still holds what it held, through and through. */
function entryClean(source: Source, rec: CollectionRecord, index: number): boolean {
  const st = rec.states;
  if (rec.kind === SEQ) return childClean(source, st, index * SEQ_STRIDE);
  const o = index * MAP_STRIDE;
  const pair = st[o] as Pair;
  return (
    pair.key === st[o + 1] && pair.value === st[o + 5] && childClean(source, st, o + 1) && childClean(source, st, o + 5)
  );
}

/** Whether a collection and everything in it are as read; stops at the first difference. */
function collectionClean(source: Source, node: unknown): boolean {
  const rec = recordOf(source, node);
  if (!rec || !frameClean(rec, node)) return false;
  const items = (node as YAMLMap | YAMLSeq).items as unknown[];
  const entries = rec.entries;
  if (items.length !== entries.length) return false;
  for (let i = 0; i < items.length; i++) if (items[i] !== entries[i] || !entryClean(source, rec, i)) return false;
  return true;
}

// ---------------------------------------------------------------- writing

function written(text: string): { text: string; endsWithLine: boolean } {
  return { text, endsWithLine: text.endsWith("\n") };
}

/** The document as text: the source with changed entries spliced in, or the library's output. */
export function writeFromSource(doc: Document, lineWidth: number): string {
  return runSteps(writeFromSourceSteps(doc, lineWidth));
}

/** `writeFromSource` as a pass in steps: the root's entries and those of its collections. */
export function* writeFromSourceSteps(doc: Document, lineWidth: number): Steps<string> {
  const source = sources.get(doc);
  const whole = () => doc.toString({ lineWidth });
  const [commentBefore, comment] = source?.docComments ?? [];
  if (
    !source ||
    doc.errors.length > 0 ||
    doc.contents !== source.root ||
    doc.commentBefore !== commentBefore ||
    doc.comment !== comment
  ) {
    return whole();
  }
  const rec = recordOf(source, doc.contents);
  if (!rec || !frameClean(rec, doc.contents)) return whole();
  if (!rec.layout) return collectionClean(source, doc.contents) ? source.text : whole();
  const body = yield* new SpliceWriter(source, lineWidth).body(rec, 0);
  if (body === undefined) return whole();
  return source.text.slice(0, rec.layout.bodyStart) + body.text + source.text.slice(rec.layout.bodyEnd);
}

/** A piece of the text written, and whether it ends its last line (asking the joined text would flatten it). */
interface Piece {
  text: string;
  endsWithLine: boolean;
}

class SpliceWriter {
  constructor(
    private readonly source: Source,
    private readonly lineWidth: number,
  ) {}

  /**
   * The text of a collection's entries, from its first entry to the end of its last. The root and
   * its collections step after each entry, with how far into the text they got.
   */
  *body(rec: CollectionRecord, depth: number): Steps<Piece | undefined> {
    const layout = rec.layout;
    const node = rec.node as YAMLMap | YAMLSeq;
    if (!layout || node.items.length === 0) return undefined;
    const text = this.source.text;
    const length = text.length || 1;
    const indent = " ".repeat(layout.column);
    // The entries as they stand now: a pass in steps must not see the list change under it.
    const items = (node.items as unknown[]).slice();
    // Unchanged entries that stand next to each other in the text are copied as one piece; the
    // pieces are joined by `+`, which leaves the copying of large texts to the one final read.
    let out = "";
    let first = true;
    let endsWithLine = true;
    let runStart = -1;
    let runEnd = -1;
    const put = (piece: Piece) => {
      out = first ? piece.text : out + (endsWithLine ? "" : "\n") + indent + piece.text;
      first = false;
      endsWithLine = piece.endsWithLine;
    };
    const copied = (from: number, to: number): Piece => ({
      text: text.slice(from, to),
      endsWithLine: to > from && text.charCodeAt(to - 1) === 10,
    });
    const flush = () => {
      if (runStart >= 0) put(copied(runStart, runEnd));
      runStart = -1;
    };
    for (let k = 0; k < items.length; k++) {
      if (depth <= 1 && k > 0) yield (runEnd >= 0 ? runEnd : 0) / length;
      const entry = items[k];
      const index = this.indexOf(rec, entry, k);
      if (index >= 0 && depth === 0) {
        // A collection under the root is compared and written in steps of its own entries; when
        // nothing in it changed, that gives its text as read.
        const stepped = yield* this.nested(rec, index, depth);
        if (stepped !== undefined) {
          flush();
          put(stepped);
          continue;
        }
      }
      if (index >= 0 && entryClean(this.source, rec, index)) {
        const start = layout.starts[index];
        if (runStart >= 0 && start === runEnd + layout.column) {
          runEnd = layout.ends[index];
          continue;
        }
        flush();
        runStart = start;
        runEnd = layout.ends[index];
        continue;
      }
      flush();
      const nested = index >= 0 ? yield* this.nested(rec, index, depth) : undefined;
      put(nested ?? written(this.fresh(node, entry, layout.column)));
    }
    flush();
    return { text: out, endsWithLine };
  }

  /** Where an entry stood among the record's entries, or −1 for one that was not there. */
  private indexOf(rec: CollectionRecord, entry: unknown, at: number): number {
    if (rec.entries[at] === entry) return at;
    if (!rec.positions) rec.positions = new Map(rec.entries.map((e, i) => [e, i]));
    return rec.positions.get(entry) ?? -1;
  }

  /** A changed entry whose key and tag line stayed: its prefix from the text, its body spliced. */
  private *nested(rec: CollectionRecord, index: number, depth: number): Steps<Piece | undefined> {
    const layout = rec.layout!;
    const valueStart = layout.valueStarts[index];
    if (valueStart < 0) return undefined;
    const st = rec.states;
    let value: unknown;
    if (rec.kind === MAP) {
      const o = index * MAP_STRIDE;
      const pair = st[o] as Pair;
      if (pair.key !== st[o + 1] || pair.value !== st[o + 5] || !childClean(this.source, st, o + 1)) return undefined;
      value = pair.value;
    } else {
      value = st[index * SEQ_STRIDE];
    }
    const inner = recordOf(this.source, value);
    if (!inner?.layout || !frameClean(inner, value)) return undefined;
    const body = yield* this.body(inner, depth + 1);
    if (body === undefined) return undefined;
    const text = this.source.text;
    const end = layout.ends[index];
    const tail = inner.layout.bodyEnd;
    return {
      text: text.slice(layout.starts[index], valueStart) + body.text + text.slice(tail, end),
      endsWithLine: tail < end ? text.charCodeAt(end - 1) === 10 : body.endsWithLine,
    };
  }

  /** An entry written by the library as it would stand at `column`. */
  private fresh(owner: YAMLMap | YAMLSeq, entry: unknown, column: number): string {
    const holder = new Document();
    const collection = isMap(owner) ? new YAMLMap(holder.schema) : new YAMLSeq(holder.schema);
    collection.items.push(entry as never);
    holder.contents = collection;
    // Folding counts from the line's start, so the width shrinks by the column written at.
    const width = this.lineWidth > 0 ? Math.max(1, this.lineWidth - column) : 0;
    const written = holder.toString({ lineWidth: width });
    if (column === 0) return written;
    const indent = " ".repeat(column);
    return written
      .split("\n")
      .map((line, i) => (i === 0 || line === "" ? line : indent + line))
      .join("\n");
  }
}
