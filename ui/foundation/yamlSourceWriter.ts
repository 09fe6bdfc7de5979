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

type Entry = Pair | unknown;

interface Layout {
  /** Column of every entry's first character (key or dash). */
  column: number;
  bodyStart: number;
  bodyEnd: number;
}

interface EntryRecord {
  source?: Source;
  entry: object;
  owner: object;
  /** The entry's text, from its key or dash to the end of its last line; absent when not laid out. */
  start?: number;
  end?: number;
  /** Where the nested body of the entry's collection value starts in the text, if it has one. */
  valueStart?: number;
  /** A pair's key and value as read. */
  key?: unknown;
  value?: unknown;
}

interface NodeRecord {
  source?: Source;
  node: object;
  state: unknown[];
  /** A collection's entries as read. */
  entries?: unknown[];
  layout?: Layout;
}

interface Source {
  text: string;
  root: unknown;
  frame: unknown[];
}

const sources = new WeakMap<Document, Source>();

// Records live on the nodes themselves: a weak map of every node of a large file costs far more
// in garbage collection. A record names its node and source, so a cloned node carries none.
const NODE_RECORD = Symbol("source node");
const ENTRY_RECORD = Symbol("source entry");

type Recorded = { [NODE_RECORD]?: NodeRecord; [ENTRY_RECORD]?: EntryRecord };

function nodeRecord(source: Source, node: unknown): NodeRecord | undefined {
  if (typeof node !== "object" || node === null) return undefined;
  const rec = (node as Recorded)[NODE_RECORD];
  return rec && rec.node === node && rec.source === source ? rec : undefined;
}

function entryRecord(source: Source, entry: unknown): EntryRecord | undefined {
  if (typeof entry !== "object" || entry === null) return undefined;
  const rec = (entry as Recorded)[ENTRY_RECORD];
  return rec && rec.entry === entry && rec.source === source ? rec : undefined;
}

function setNodeRecord(source: Source, node: object, rec: NodeRecord): void {
  rec.source = source;
  (node as Recorded)[NODE_RECORD] = rec;
}

function setEntryRecord(source: Source, entry: object, rec: EntryRecord): void {
  rec.source = source;
  (entry as Recorded)[ENTRY_RECORD] = rec;
}

// ---------------------------------------------------------------- recording

function docFrame(doc: Document): unknown[] {
  return [doc.contents, doc.commentBefore, doc.comment];
}

function scalarState(node: Scalar): unknown[] {
  const { value, type, tag, format, minFractionDigits, comment, commentBefore, spaceBefore, anchor } = node;
  if (tag === undefined && format === undefined && minFractionDigits === undefined && comment === undefined &&
    commentBefore === undefined && !spaceBefore && anchor === undefined) {
    return [value, type];
  }
  return [value, type, tag, format, minFractionDigits, comment, commentBefore, spaceBefore, anchor];
}

function collectionState(node: YAMLMap | YAMLSeq): unknown[] {
  return [node.tag, node.flow, node.anchor, node.comment, node.commentBefore, node.spaceBefore];
}

function stateOf(node: unknown): unknown[] | undefined {
  if (isScalar(node)) return scalarState(node);
  if (isMap(node) || isSeq(node)) return collectionState(node);
  return undefined;
}

/** Called once right after parsing: remembers the text and the state of every node. */
export function rememberSource(doc: Document, text: string): void {
  if (doc.errors.length > 0) return;
  const source: Source = { text, root: doc.contents, frame: docFrame(doc) };
  try {
    record(source, doc.contents, 0);
  } catch (error) {
    // Aliases, or nesting too deep to walk: such a document is written whole.
    if (error instanceof NotSpliced) return;
    throw error;
  }
  sources.set(doc, source);
}

class NotSpliced extends Error {}

function record(source: Source, node: unknown, depth: number): void {
  if (depth > 400 || isAlias(node)) throw new NotSpliced();
  const state = stateOf(node);
  if (!state) return;
  const rec: NodeRecord = { node: node as object, state };
  if (!(isMap(node) || isSeq(node))) {
    setNodeRecord(source, node as object, rec);
    return;
  }
  rec.entries = node.items.slice();
  for (const entry of node.items as unknown[]) {
    if (isPair(entry)) {
      setEntryRecord(source, entry, { entry, owner: node, key: entry.key, value: entry.value });
      record(source, entry.key, depth + 1);
      record(source, entry.value, depth + 1);
    } else {
      record(source, entry, depth + 1);
    }
  }
  rec.layout = layoutOf(source, node);
  setNodeRecord(source, node, rec);
}

function rangeOf(node: unknown): [number, number, number] | undefined {
  if (isScalar(node) || isMap(node) || isSeq(node)) return node.range ?? undefined;
  return undefined;
}

function lineStart(text: string, at: number): number {
  return text.lastIndexOf("\n", at - 1) + 1;
}

function endsLine(text: string, at: number): boolean {
  return at === text.length || text.charCodeAt(at - 1) === 10;
}

/** The block layout of a collection's entries, or undefined when its text is laid out otherwise. */
function layoutOf(source: Source, node: YAMLMap | YAMLSeq): Layout | undefined {
  const text = source.text;
  const range = node.range;
  if (node.flow || !range || node.items.length === 0) return undefined;
  const column = range[0] - lineStart(text, range[0]);
  let previousEnd = -1;
  let bodyStart = -1;
  for (const entry of node.items as unknown[]) {
    const start = previousEnd < 0 ? range[0] : previousEnd + column;
    if (previousEnd >= 0 && text.slice(previousEnd, start) !== " ".repeat(column)) return undefined;
    const rec = entryLayout(text, node, entry, start);
    if (!rec) return undefined;
    setEntryRecord(source, entry as object, rec);
    if (bodyStart < 0) bodyStart = start;
    previousEnd = rec.end!;
    if (!endsLine(text, previousEnd)) return undefined;
  }
  return { column, bodyStart, bodyEnd: previousEnd };
}

function entryLayout(text: string, owner: YAMLMap | YAMLSeq, entry: unknown, start: number): EntryRecord | undefined {
  if (isPair(entry)) {
    const keyRange = rangeOf(entry.key);
    const valueRange = rangeOf(entry.value);
    if (!keyRange || !valueRange || keyRange[0] !== start) return undefined;
    if ((entry.key as Node).commentBefore || (entry.key as Node).spaceBefore) return undefined;
    const rec: EntryRecord = { entry, owner, start, end: valueRange[2], key: entry.key, value: entry.value };
    if ((isMap(entry.value) || isSeq(entry.value)) && !entry.value.flow) rec.valueStart = valueRange[0];
    return rec;
  }
  const range = rangeOf(entry);
  if (!range || typeof entry !== "object" || entry === null) return undefined;
  const node = entry as Node;
  if (node.commentBefore || node.spaceBefore) return undefined;
  if (text.charCodeAt(start) !== 45 /* - */ || !" \n".includes(text[start + 1] ?? "")) return undefined;
  const rec: EntryRecord = { entry: node, owner, start, end: range[2] };
  if ((isMap(entry) || isSeq(entry)) && !entry.flow) rec.valueStart = range[0];
  return rec;
}

// ---------------------------------------------------------------- writing

/** The document as text: the source with changed entries spliced in, or the library's output. */
export function writeFromSource(doc: Document, lineWidth: number): string {
  const source = sources.get(doc);
  const whole = () => doc.toString({ lineWidth });
  if (!source || doc.errors.length > 0 || !sameList(docFrame(doc), source.frame)) return whole();
  const writer = new SpliceWriter(source, lineWidth);
  const root = doc.contents;
  if (writer.clean(root)) return source.text;
  const layout = nodeRecord(source, root)?.layout;
  if (!layout || !writer.frameClean(root)) return whole();
  const body = writer.body(root as YAMLMap | YAMLSeq);
  if (body === undefined) return whole();
  return source.text.slice(0, layout.bodyStart) + body + source.text.slice(layout.bodyEnd);
}

class SpliceWriter {
  private readonly memo = new Map<unknown, boolean>();
  constructor(
    private readonly source: Source,
    private readonly lineWidth: number,
  ) {}

  /** Whether a node and everything in it are as read. */
  clean(node: unknown): boolean {
    const known = this.memo.get(node);
    if (known !== undefined) return known;
    const result = this.computeClean(node);
    this.memo.set(node, result);
    return result;
  }

  private computeClean(node: unknown): boolean {
    const rec = nodeRecord(this.source, node);
    if (!rec || !this.frameClean(node)) return false;
    if (!(isMap(node) || isSeq(node))) return true;
    const items = node.items as unknown[];
    if (!sameList(items, rec.entries!)) return false;
    for (const entry of items) {
      if (isPair(entry) ? !this.pairClean(entry) : !this.clean(entry)) return false;
    }
    return true;
  }

  /** Whether the node's own properties (not its entries) are as read. */
  frameClean(node: unknown): boolean {
    const rec = nodeRecord(this.source, node);
    const state = stateOf(node);
    return !!rec && !!state && sameList(state, rec.state);
  }

  private pairClean(pair: Pair): boolean {
    const rec = entryRecord(this.source, pair);
    return !!rec && pair.key === rec.key && pair.value === rec.value && this.clean(pair.key) && this.clean(pair.value);
  }

  /** The text of a changed collection's entries, from its first entry to the end of its last. */
  body(node: YAMLMap | YAMLSeq): string | undefined {
    const layout = nodeRecord(this.source, node)?.layout;
    if (!layout || node.items.length === 0) return undefined;
    const indent = " ".repeat(layout.column);
    let out = "";
    const items = node.items as Entry[];
    for (let k = 0; k < items.length; k++) {
      let part = this.entryText(node, items[k], layout.column);
      if (k < items.length - 1 && !part.endsWith("\n")) part += "\n";
      out += k === 0 ? part : indent + part;
    }
    return out;
  }

  private entryText(owner: YAMLMap | YAMLSeq, entry: Entry, column: number): string {
    const text = this.source.text;
    const rec = entryRecord(this.source, entry);
    if (rec && rec.owner === owner && rec.start !== undefined && rec.end !== undefined) {
      if (isPair(entry) ? this.pairClean(entry) : this.clean(entry)) return text.slice(rec.start, rec.end);
      const value = isPair(entry) ? entry.value : entry;
      const prefixClean = isPair(entry) ? entry.key === rec.key && entry.value === rec.value && this.clean(entry.key) : true;
      if (prefixClean && rec.valueStart !== undefined && (isMap(value) || isSeq(value)) && this.frameClean(value)) {
        const inner = nodeRecord(this.source, value)?.layout;
        const body = inner && this.body(value);
        if (inner && body !== undefined) {
          return text.slice(rec.start, rec.valueStart) + body + text.slice(inner.bodyEnd, rec.end);
        }
      }
    }
    return this.fresh(owner, entry, column);
  }

  /** An entry written by the library as it would stand at `column`. */
  private fresh(owner: YAMLMap | YAMLSeq, entry: Entry, column: number): string {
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

function sameList(a: readonly unknown[], b: readonly unknown[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i] && !(Number.isNaN(a[i]) && Number.isNaN(b[i]))) return false;
  }
  return true;
}
