// Fast write-back of list documents. Writing a whole document of thousands of items through the
// YAML library takes hundreds of milliseconds, yet an edit touches one or two items. So the text
// the document was read from is kept, and on writing only the items whose nodes changed since
// then are written anew and spliced into that text; everything else is the text as it was read.
// Changes are found by comparing each item's nodes with a record taken when it was read, so edits
// made through the YAML library directly are seen as well. Whenever the splice cannot be sure
// (items added, removed or reordered, anchors, comments after an item), the library writes the
// whole document.

import { Document, YAMLSeq, isAlias, isMap, isPair, isScalar, isSeq } from "yaml";
import type { Scalar, YAMLMap } from "yaml";

interface ListSource {
  text: string;
  root: YAMLSeq;
  items: unknown[];
  prints: unknown[][];
  frame: unknown[];
}

const sources = new WeakMap<Document, ListSource>();

/** Called once right after parsing: remembers the text and the state of every item. */
export function rememberListSource(doc: Document, text: string): void {
  const root = doc.contents;
  if (doc.errors.length > 0 || !isSeq(root)) return;
  const prints: unknown[][] = [];
  for (const item of root.items) {
    const print: unknown[] = [];
    if (!takePrint(item, print)) return;
    if (isMap(item) && !item.range) return;
    prints.push(print);
  }
  sources.set(doc, { text, root, items: root.items.slice(), prints, frame: frameOf(doc, root) });
}

export function writeListDocument(doc: Document): string {
  const source = sources.get(doc);
  if (!source || !sameFrame(doc, source)) return doc.toString();
  const spans: Array<{ start: number; end: number; text: string }> = [];
  const items = source.root.items;
  for (let i = 0; i < items.length; i++) {
    const item = items[i];
    if (new PrintMatcher(source.prints[i]).matches(item)) continue;
    const span = itemSpan(item, source.text);
    if (!span) return doc.toString();
    spans.push(span);
  }
  let out = "";
  let at = 0;
  for (const span of spans) {
    out += source.text.slice(at, span.start) + span.text;
    at = span.end;
  }
  return out + source.text.slice(at);
}

function frameOf(doc: Document, root: YAMLSeq): unknown[] {
  return [doc.contents, doc.commentBefore, doc.comment, root.tag, root.flow, root.anchor, root.comment, root.commentBefore];
}

function sameFrame(doc: Document, source: ListSource): boolean {
  const root = source.root;
  if (doc.contents !== root || root.items.length !== source.items.length) return false;
  if (!samePrint(frameOf(doc, root), source.frame)) return false;
  return root.items.every((item, i) => item === source.items[i]);
}

/** The new text of one changed item mapping, for the range its body held in the source. */
function itemSpan(item: unknown, text: string): { start: number; end: number; text: string } | undefined {
  if (!isMap(item) || !item.range || item.comment || item.flow) return undefined;
  const [start, end] = item.range;
  const written = writeItemBody(item);
  if (written === undefined) return undefined;
  const body = text.slice(start, end).endsWith("\n") ? written : written.replace(/\n$/, "");
  return { start, end, text: body };
}

// The item is written as the only item of a sequence at the root, as it stands in the file; the
// body is what follows the item's "- " and class tag. Comments before the item stay in the source.
function writeItemBody(item: YAMLMap): string | undefined {
  const saved = { commentBefore: item.commentBefore, spaceBefore: item.spaceBefore };
  item.commentBefore = undefined;
  item.spaceBefore = false;
  try {
    const holder = new Document();
    const seq = new YAMLSeq(holder.schema);
    seq.items.push(item);
    holder.contents = seq;
    let written = holder.toString();
    if (!written.startsWith("- ")) return undefined;
    written = written.slice(2);
    if (item.tag) {
      const newline = written.indexOf("\n");
      if (newline < 0) return undefined;
      written = written.slice(newline + 1).replace(/^ +/, "");
    }
    return written;
  } finally {
    item.commentBefore = saved.commentBefore;
    item.spaceBefore = saved.spaceBefore;
  }
}

// Most nodes have none of the rarer fields set; one mark stands for all of them, which keeps the
// records of a large file small.
const PLAIN_NODE = Symbol("plain node");

function scalarExtras(node: Scalar): unknown[] | undefined {
  const { tag, format, minFractionDigits, comment, commentBefore, spaceBefore } = node;
  if (tag === undefined && format === undefined && minFractionDigits === undefined && comment === undefined &&
    commentBefore === undefined && spaceBefore === undefined) {
    return undefined;
  }
  return [tag, format, minFractionDigits, comment, commentBefore, spaceBefore];
}

/** Records what a node would write; false when it holds anchors or aliases. */
function takePrint(node: unknown, out: unknown[]): boolean {
  out.push(node);
  if (isScalar(node)) {
    if (node.anchor) return false;
    const extras = scalarExtras(node);
    out.push(node.value, node.type);
    if (extras) out.push(...extras);
    else out.push(PLAIN_NODE);
    return true;
  }
  if (isMap(node) || isSeq(node)) {
    if (node.anchor) return false;
    out.push(node.tag, node.flow, node.comment, node.commentBefore, node.spaceBefore, node.items.length);
    for (const entry of node.items as unknown[]) {
      if (isPair(entry)) {
        out.push(entry);
        if (!takePrint(entry.key, out) || !takePrint(entry.value, out)) return false;
      } else if (!takePrint(entry, out)) {
        return false;
      }
    }
    return true;
  }
  // Plain values left in place of nodes (null keys, raw values).
  return !isAlias(node);
}

/** Walks a node the way takePrint does, comparing with a record instead of building one. */
class PrintMatcher {
  private at = 0;
  constructor(private readonly print: unknown[]) {}

  matches(node: unknown): boolean {
    return this.node(node) && this.at === this.print.length;
  }

  private is(value: unknown): boolean {
    const old = this.print[this.at++];
    return old === value || (Number.isNaN(old) && Number.isNaN(value));
  }

  private node(node: unknown): boolean {
    if (!this.is(node)) return false;
    if (isScalar(node)) {
      if (node.anchor || !this.is(node.value) || !this.is(node.type)) return false;
      const extras = scalarExtras(node);
      if (!extras) return this.is(PLAIN_NODE);
      return extras.every((value) => this.is(value));
    }
    if (isAlias(node)) return false;
    if (isMap(node) || isSeq(node)) {
      if (node.anchor) return false;
      if (!(this.is(node.tag) && this.is(node.flow) && this.is(node.comment) && this.is(node.commentBefore))) return false;
      if (!(this.is(node.spaceBefore) && this.is(node.items.length))) return false;
      for (const entry of node.items as unknown[]) {
        if (isPair(entry)) {
          if (!this.is(entry) || !this.node(entry.key) || !this.node(entry.value)) return false;
        } else if (!this.node(entry)) {
          return false;
        }
      }
    }
    return true;
  }
}

function samePrint(a: unknown[], b: unknown[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    if (a[i] !== b[i] && !(Number.isNaN(a[i]) && Number.isNaN(b[i]))) return false;
  }
  return true;
}

