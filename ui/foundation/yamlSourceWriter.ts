// Fast write-back of documents read from text. Writing a large document through the YAML
// library takes tens to hundreds of milliseconds, yet an edit touches a few nodes. So the text a
// document was read from is kept with a record of every node as read; on writing, every entry of
// a mapping or list that is unchanged is copied from that text, and only changed entries are
// written anew (as the library writes them) and spliced in, at any depth.
//
//   rememberSource(doc, text)        right after parsing
//   writeFromSource(doc, lineWidth)  the document's text (lineWidth 0: no folding)
//
// Changes are found by comparing nodes with the record, so edits made through the YAML library
// directly are seen as well. A collection whose text is not in plain block layout (comments or
// blank lines between entries, flow style) is written whole when it changed; when the root
// cannot be spliced, the library writes the whole document.
import { Document, YAMLMap, YAMLSeq, isAlias, isMap, isPair, isScalar, isSeq } from "yaml";
import type { Node, Pair, Scalar } from "yaml";

interface Source {
  text: string;
  root: unknown;
  docComments: [unknown, unknown];
}

/** Where an entry (a pair, or a list item) stands in the text. */
interface Region {
  owner?: object;
  /** From the entry's key or dash to the end of its last line; absent when not laid out. */
  start?: number;
  end?: number;
  /** Where the nested body of the entry's collection value starts, if it has one. */
  valueStart?: number;
}

/** A node as read, and for a list item its region. */
const SCALAR = 0;
const MAP = 1;
const SEQ = 2;

interface NodeRecord extends Region {
  source: Source;
  node: object;
  kind: typeof SCALAR | typeof MAP | typeof SEQ;
  value: unknown;
  type: unknown;
  tag: unknown;
  format: unknown;
  minFractionDigits: unknown;
  comment: unknown;
  commentBefore: unknown;
  spaceBefore: unknown;
  anchor: unknown;
  flow: unknown;
  entries?: unknown[];
  layout?: Layout;
}

interface PairRecord extends Region {
  source: Source;
  pair: object;
  key: unknown;
  value: unknown;
}

interface Layout {
  /** Column of every entry's first character (key or dash). */
  column: number;
  bodyStart: number;
  bodyEnd: number;
}

const sources = new WeakMap<Document, Source>();

// Records live on the nodes themselves: a weak map of every node of a large file costs far more
// in garbage collection. A record names its node and source, so a cloned node carries none.
const NODE_RECORD = Symbol("source node");
const PAIR_RECORD = Symbol("source pair");
type Recorded = { [NODE_RECORD]?: NodeRecord; [PAIR_RECORD]?: PairRecord };

function nodeRecord(source: Source, node: unknown): NodeRecord | undefined {
  if (typeof node !== "object" || node === null) return undefined;
  const rec = (node as Recorded)[NODE_RECORD];
  return rec !== undefined && rec.node === node && rec.source === source ? rec : undefined;
}

function pairRecord(source: Source, pair: Pair): PairRecord | undefined {
  const rec = (pair as Recorded)[PAIR_RECORD];
  return rec !== undefined && rec.pair === pair && rec.source === source ? rec : undefined;
}

// ---------------------------------------------------------------- recording

class NotSpliced extends Error {}

/** Called once right after parsing: remembers the text and the state of every node. */
export function rememberSource(doc: Document, text: string): void {
  if (doc.errors.length > 0) return;
  const source: Source = { text, root: doc.contents, docComments: [doc.commentBefore, doc.comment] };
  try {
    record(source, doc.contents, 0);
  } catch (error) {
    // Aliases, or nesting too deep to walk: such a document is written whole.
    if (error instanceof NotSpliced) return;
    throw error;
  }
  sources.set(doc, source);
}

function record(source: Source, node: unknown, depth: number): void {
  if (depth > 400 || isAlias(node)) throw new NotSpliced();
  const scalar = isScalar(node);
  if (!scalar && !isMap(node) && !isSeq(node)) return;
  const n = node as Scalar & YAMLMap;
  const rec: NodeRecord = {
    source,
    node: n,
    kind: scalar ? SCALAR : isMap(node) ? MAP : SEQ,

    value: scalar ? n.value : undefined,
    type: scalar ? n.type : undefined,
    tag: n.tag,
    format: scalar ? n.format : undefined,
    minFractionDigits: scalar ? n.minFractionDigits : undefined,
    comment: n.comment,
    commentBefore: n.commentBefore,
    spaceBefore: n.spaceBefore,
    anchor: n.anchor,
    flow: scalar ? undefined : n.flow,
  };
  (n as Recorded)[NODE_RECORD] = rec;
  if (scalar) return;
  const items = (node as YAMLMap | YAMLSeq).items as unknown[];
  rec.entries = items.slice();
  for (const entry of items) {
    if (isPair(entry)) {
      (entry as Recorded)[PAIR_RECORD] = { source, pair: entry, owner: n, key: entry.key, value: entry.value };
      record(source, entry.key, depth + 1);
      record(source, entry.value, depth + 1);
    } else {
      record(source, entry, depth + 1);
    }
  }
  rec.layout = layoutOf(source, node as YAMLMap | YAMLSeq);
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

/** The block layout of a collection's entries, or undefined when its text is laid out otherwise. */
function layoutOf(source: Source, node: YAMLMap | YAMLSeq): Layout | undefined {
  const text = source.text;
  const range = node.range;
  if (node.flow || !range || node.items.length === 0) return undefined;
  const column = range[0] - (text.lastIndexOf("\n", range[0] - 1) + 1);
  let previousEnd = -1;
  const regions: Array<[Region, number, number, number | undefined]> = [];
  for (const entry of node.items as unknown[]) {
    const start = previousEnd < 0 ? range[0] : previousEnd + column;
    if (previousEnd >= 0 && !blanks(text, previousEnd, start)) return undefined;
    const region = entryRegion(source, entry, start);
    if (!region) return undefined;
    regions.push([region.rec, start, region.end, region.valueStart]);
    previousEnd = region.end;
    if (!endsLine(text, previousEnd)) return undefined;
  }
  // Only a collection laid out throughout marks its entries' regions.
  for (const [rec, start, end, valueStart] of regions) {
    rec.start = start;
    rec.end = end;
    rec.valueStart = valueStart;
    rec.owner = node;
  }
  return { column, bodyStart: range[0], bodyEnd: previousEnd };
}

function entryRegion(source: Source, entry: unknown, start: number): { rec: Region; end: number; valueStart?: number } | undefined {
  const text = source.text;
  if (isPair(entry)) {
    const keyRange = rangeOf(entry.key);
    const valueRange = rangeOf(entry.value);
    const rec = pairRecord(source, entry);
    if (!rec || !keyRange || !valueRange || keyRange[0] !== start) return undefined;
    if ((entry.key as Node).commentBefore || (entry.key as Node).spaceBefore) return undefined;
    const nested = (isMap(entry.value) || isSeq(entry.value)) && !entry.value.flow;
    return { rec, end: valueRange[2], valueStart: nested ? valueRange[0] : undefined };
  }
  const range = rangeOf(entry);
  const rec = nodeRecord(source, entry);
  if (!range || !rec) return undefined;
  const node = entry as Node;
  if (node.commentBefore || node.spaceBefore) return undefined;
  if (text.charCodeAt(start) !== 45 /* - */ || !" \n".includes(text[start + 1] ?? "")) return undefined;
  const nested = (isMap(entry) || isSeq(entry)) && !entry.flow;
  return { rec, end: range[2], valueStart: nested ? range[0] : undefined };
}

// ---------------------------------------------------------------- writing

/** The document as text: the source with changed entries spliced in, or the library's output. */
export function writeFromSource(doc: Document, lineWidth: number): string {
  const source = sources.get(doc);
  const whole = () => doc.toString({ lineWidth });
  const [commentBefore, comment] = source?.docComments ?? [];
  if (!source || doc.errors.length > 0 || doc.contents !== source.root || doc.commentBefore !== commentBefore || doc.comment !== comment) {
    return whole();
  }
  const root = doc.contents;
  const rec = nodeRecord(source, root);
  if (rec && !rec.layout && clean(source, root)) return source.text;
  if (!rec?.layout || !frameClean(rec, root)) return whole();
  const body = new SpliceWriter(source, lineWidth).body(root as YAMLMap | YAMLSeq);
  if (body === undefined) return whole();
  return source.text.slice(0, rec.layout.bodyStart) + body + source.text.slice(rec.layout.bodyEnd);
}

function same(a: unknown, b: unknown): boolean {
  return a === b || (a !== a && b !== b);
}

/** Whether the node's own properties (not its entries) are as read. */
function frameClean(rec: NodeRecord, node: unknown): boolean {
  const n = node as Scalar & YAMLMap;
  if (n.tag !== rec.tag || n.anchor !== rec.anchor || n.comment !== rec.comment || n.commentBefore !== rec.commentBefore) return false;
  if (n.spaceBefore !== rec.spaceBefore) return false;
  if (rec.kind === SCALAR) {
    return same(n.value, rec.value) && n.type === rec.type && n.format === rec.format && n.minFractionDigits === rec.minFractionDigits;
  }
  return n.flow === rec.flow;
}

/**
 * Whether a node and everything in it are as read; stops at the first difference. The node must
 * be one the record names (the root, or found through a record): its record is then its own.
 */
function clean(source: Source, node: unknown): boolean {
  const n = node as Scalar & YAMLMap & Recorded;
  const rec = n[NODE_RECORD];
  if (rec === undefined) return false;
  if (n.tag !== rec.tag || n.anchor !== rec.anchor || n.comment !== rec.comment || n.commentBefore !== rec.commentBefore || n.spaceBefore !== rec.spaceBefore) {
    return false;
  }
  if (rec.kind === SCALAR) {
    const value = n.value;
    return (value === rec.value || (value !== value && rec.value !== rec.value)) && n.type === rec.type && n.format === rec.format && n.minFractionDigits === rec.minFractionDigits;
  }
  if (n.flow !== rec.flow) return false;
  const items = n.items as unknown[];
  const entries = rec.entries!;
  const count = items.length;
  if (count !== entries.length) return false;
  if (rec.kind === SEQ) {
    for (let i = 0; i < count; i++) if (items[i] !== entries[i] || !clean(source, items[i])) return false;
    return true;
  }
  for (let i = 0; i < count; i++) {
    const pair = items[i] as Pair & Recorded;
    if (pair !== entries[i]) return false;
    const prec = pair[PAIR_RECORD]!;
    if (pair.key !== prec.key || pair.value !== prec.value || !clean(source, pair.key) || !clean(source, pair.value)) return false;
  }
  return true;
}

function pairClean(source: Source, pair: Pair): boolean {
  const rec = pairRecord(source, pair);
  return !!rec && pair.key === rec.key && pair.value === rec.value && clean(source, pair.key) && clean(source, pair.value);
}

class SpliceWriter {
  constructor(
    private readonly source: Source,
    private readonly lineWidth: number,
  ) {}

  /** The text of a collection's entries, from its first entry to the end of its last. */
  body(node: YAMLMap | YAMLSeq): string | undefined {
    const layout = nodeRecord(this.source, node)?.layout;
    if (!layout || node.items.length === 0) return undefined;
    const text = this.source.text;
    const indent = " ".repeat(layout.column);
    const items = node.items as unknown[];
    // Unchanged entries that stand next to each other in the text are copied as one piece; the
    // pieces are joined by `+`, which leaves the copying of large texts to the one final read.
    let out = "";
    let first = true;
    let endsLine = true;
    let runStart = -1;
    let runEnd = -1;
    // Asking the joined text anything would flatten it: what the last piece ended with is kept.
    const put = (piece: string) => {
      if (first) out = piece;
      else out = out + (endsLine ? "" : "\n") + indent + piece;
      first = false;
      endsLine = piece.endsWith("\n");
    };
    const flush = () => {
      if (runStart >= 0) put(text.slice(runStart, runEnd));
      runStart = -1;
    };
    for (const entry of items) {
      const region = this.cleanRegion(node, entry);
      if (region) {
        if (runStart >= 0 && region.start === runEnd + layout.column) {
          runEnd = region.end;
          continue;
        }
        flush();
        runStart = region.start;
        runEnd = region.end;
        continue;
      }
      flush();
      put(this.entryText(node, entry, layout.column));
    }
    flush();
    return out;
  }

  /** The text region of an entry that is unchanged and stands in this collection's text. */
  private cleanRegion(owner: YAMLMap | YAMLSeq, entry: unknown): { start: number; end: number } | undefined {
    const source = this.source;
    const rec = isPair(entry) ? pairRecord(source, entry) : nodeRecord(source, entry);
    if (!rec || rec.owner !== owner || rec.start === undefined || rec.end === undefined) return undefined;
    const unchanged = isPair(entry) ? pairClean(source, entry) : clean(source, entry);
    return unchanged ? { start: rec.start, end: rec.end } : undefined;
  }

  private entryText(owner: YAMLMap | YAMLSeq, entry: unknown, column: number): string {
    const source = this.source;
    const text = source.text;
    const rec = isPair(entry) ? pairRecord(source, entry) : nodeRecord(source, entry);
    if (rec && rec.owner === owner && rec.start !== undefined && rec.end !== undefined) {
      const pair = isPair(entry) ? entry : undefined;
      const value = pair ? pair.value : entry;
      const prefixClean = pair ? pair.key === (rec as PairRecord).key && pair.value === (rec as PairRecord).value && clean(source, pair.key) : true;
      const valueRec = nodeRecord(source, value);
      if (prefixClean && rec.valueStart !== undefined && valueRec?.layout && frameClean(valueRec, value)) {
        const body = this.body(value as YAMLMap | YAMLSeq);
        if (body !== undefined) return text.slice(rec.start, rec.valueStart) + body + text.slice(valueRec.layout.bodyEnd, rec.end);
      }
    }
    return this.fresh(owner, entry, column);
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
