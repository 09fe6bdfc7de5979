// Fast reading of the YAML the data conversion and the page write. The YAML library reads a large
// file at a few megabytes a second, mostly in building its token tree; database files and maps of
// several megabytes would take seconds to open. This reader builds the same nodes straight from
// the text for the block layout those writers use: mappings, lists, class tags, scalar tags
// (`!ruby/symbol`, `!binary`), scalars on one line or folded over several (plain or double-quoted)
// and empty flow collections. Anything else (comments, blank lines between entries, anchors,
// unknown tags, block scalars, flow content, duplicate keys) makes it give up, and the library
// reads the text instead, so nothing it cannot be sure of is read differently.

import { Pair, Scalar, YAMLMap, YAMLSeq, isScalar, parseDocument } from "yaml";
import type { CollectionTag, Document, ParsedNode, ScalarTag, Schema } from "yaml";
import { partOf, runSteps, type Steps } from "../model/slices";
import { BANG, GiveUp, NEWLINE, TYPED_START, YamlScanner, giveUp, type ScalarText } from "./yamlScanner";

/** Where an entry is read up to; the mapping's end so far. */
interface MapWalk {
  p: number;
  keys: Set<unknown> | undefined;
  end: number;
}

/** A mapping on the lines below a key, located but not yet read. */
interface MappingBelow {
  below: number;
  indent: number;
}

export interface ConvertedYaml {
  doc: Document;
  /** The document's contents as plain values, as `doc.toJS()` gives them. */
  plain: unknown;
}

/**
 * Reads `text` into a document equal to what the library's `parseDocument` gives with the same
 * options, or answers undefined when the text is not in the layout this reader knows.
 */
export function readConvertedYaml(
  text: string,
  customTags: Array<CollectionTag | ScalarTag>,
): ConvertedYaml | undefined {
  return runSteps(readConvertedSteps(text, customTags));
}

/** `readConvertedYaml` as a pass in steps: the root's entries and those of its mappings. */
export function* readConvertedSteps(
  text: string,
  customTags: Array<CollectionTag | ScalarTag>,
): Steps<ConvertedYaml | undefined> {
  let doc: Document;
  try {
    doc = yield* partOf(new Reader(text, customTags).documentSteps(), 0, 0.8);
  } catch (error) {
    if (error instanceof GiveUp) return undefined;
    throw error;
  }
  const plain = yield* partOf(plainSteps(doc.contents, 0, text.length || 1), 0.8, 0.2);
  return { doc, plain };
}

// What the library's toJS gives for the nodes this reader builds (no anchors, aliases or merge
// keys), without its bookkeeping.
function plainOf(node: unknown): unknown {
  if (node instanceof Scalar) return node.value;
  if (node instanceof YAMLSeq) {
    const items = node.items;
    const out = new Array<unknown>(items.length);
    for (let i = 0; i < items.length; i++) out[i] = plainOf(items[i]);
    return out;
  }
  if (node instanceof YAMLMap) {
    const out: Record<string, unknown> = {};
    for (const pair of node.items as Pair<Scalar, unknown>[]) {
      const key = pair.key.value;
      setPlainField(out, key === null ? "" : String(key), plainOf(pair.value));
    }
    return out;
  }
  return node;
}

// The root and its mappings in steps, with how far into the text they got; deeper at once.
function* plainSteps(node: unknown, depth: number, length: number): Steps<unknown> {
  if (depth > 1 || !(node instanceof YAMLMap)) return plainOf(node);
  const out: Record<string, unknown> = {};
  const items = node.items as Pair<Scalar, unknown>[];
  for (let i = 0; i < items.length; i++) {
    const pair = items[i];
    const key = pair.key.value;
    const value = yield* plainSteps(pair.value, depth + 1, length);
    setPlainField(out, key === null ? "" : String(key), value);
    yield ((pair.value as { range?: number[] } | null)?.range?.[2] ?? 0) / length;
  }
  return out;
}

function setPlainField(out: Record<string, unknown>, name: string, value: unknown): void {
  // As the library does: __proto__ becomes an own field, not the object's prototype.
  if (name === "__proto__")
    Object.defineProperty(out, name, { value, writable: true, enumerable: true, configurable: true });
  else out[name] = value;
}

class Reader extends YamlScanner {
  private readonly schema: Schema;
  private readonly valueTags: ScalarTag[];
  private readonly keyTags: ScalarTag[];
  private readonly mapTags = new Map<string, string>();
  private readonly scalarTags = new Map<string, ScalarTag>();
  private readonly doc: Document;

  constructor(text: string, customTags: Array<CollectionTag | ScalarTag>) {
    super(text);
    const docStart = text.startsWith("---");
    // The library builds the document shell (options, directives, schema); the contents are ours.
    this.doc = parseDocument(docStart ? "---\n" : "", { customTags });
    if (this.doc.errors.length > 0 || this.doc.warnings.length > 0) throw new GiveUp();
    this.schema = this.doc.schema;
    const scalarTags = this.schema.tags.filter((tag): tag is ScalarTag => !tag.collection && !!tag.test);
    this.valueTags = scalarTags.filter((tag) => tag.default === true);
    this.keyTags = scalarTags.filter((tag) => tag.default === true || tag.default === "key");
    for (const tag of customTags) {
      if (!tag.tag.startsWith("!") || tag.tag.startsWith("!!")) continue;
      if (tag.collection === "map") this.mapTags.set(tag.tag, tag.tag);
      else if (!tag.collection && !tag.test) this.scalarTags.set(tag.tag, tag as ScalarTag);
    }
  }

  *documentSteps(): Steps<Document> {
    const { start, rootTag } = this.documentStart();
    const tag = rootTag === undefined ? undefined : this.mapTags.get(rootTag);
    if (rootTag !== undefined && tag === undefined) giveUp();
    const contents = this.isSeqItem(start) ? this.seq(start, 0, tag) : yield* this.mapSteps(start, 0, tag, 0);
    if (this.pos < this.text.length) giveUp();
    this.doc.contents = contents;
    const end = contents.range[2];
    this.doc.range = [0, end, end];
    return this.doc;
  }

  // ------------------------------------------------------------ collections

  private block(p: number, indent: number, tag: string | undefined): ParsedNode {
    return this.isSeqItem(p) ? this.seq(p, indent, tag) : this.map(p, indent, tag);
  }

  private seq(start: number, indent: number, tag: string | undefined): ParsedNode {
    // Class tags name mappings; a tagged list is left to the library.
    if (tag !== undefined) giveUp();
    const seq = new YAMLSeq<ParsedNode>(this.schema);
    let p = start;
    let end: number;
    for (;;) {
      this.checkSeqDash(p);
      const item = this.seqItem(p + 2, indent);
      seq.items.push(item);
      end = item.range[2];
      const next = this.nextIndent();
      if (next !== indent || !this.isSeqItem(this.pos + indent)) {
        if (next > indent) giveUp();
        break;
      }
      p = this.pos + indent;
    }
    seq.range = [start, end, end];
    return seq as ParsedNode;
  }

  private seqItem(p: number, indent: number): ParsedNode {
    switch (this.itemStart(p)) {
      case "tag":
        return this.taggedValue(p, indent);
      case "seq":
        return this.seq(p, indent + 2, undefined);
      case "map":
        return this.map(p, indent + 2, undefined);
      case "inline":
        return this.inlineValue(p, indent, undefined);
    }
  }

  /** A tagged value at `p`: a tagged mapping on the lines below, or a tagged scalar after it. */
  private taggedValue(p: number, indent: number): ParsedNode {
    const text = this.text;
    const end = this.tagEnd(p);
    const name = text.slice(p, end);
    const scalarTag = this.scalarTags.get(name);
    if (scalarTag) {
      this.checkScalarAfterTag(end);
      return this.inlineValue(end + 1, indent, scalarTag);
    }
    const tag = this.mapTags.get(name);
    if (tag === undefined || text.charCodeAt(end) !== NEWLINE) giveUp();
    this.pos = end + 1;
    const inner = this.nextIndent();
    if (inner <= indent || this.isSeqItem(this.pos + inner)) giveUp();
    return this.map(this.pos + inner, inner, tag);
  }

  private map(start: number, indent: number, tag: string | undefined): ParsedNode {
    const map = new YAMLMap<ParsedNode, ParsedNode>(this.schema);
    const walk: MapWalk = { p: start, keys: undefined, end: start };
    for (;;) {
      const key = this.entryKey(map, walk);
      const value = this.entryValue(key, indent, false) as ParsedNode;
      if (!this.entryRead(map, key, value, indent, walk)) break;
    }
    return this.mapNode(map, start, walk.end, tag);
  }

  // The root and the mappings right under it (a map's events) are read in steps, one entry each:
  // they hold the many entries of a large file.
  private *mapSteps(start: number, indent: number, tag: string | undefined, depth: number): Steps<ParsedNode> {
    const map = new YAMLMap<ParsedNode, ParsedNode>(this.schema);
    const walk: MapWalk = { p: start, keys: undefined, end: start };
    for (;;) {
      const key = this.entryKey(map, walk);
      const found = this.entryValue(key, indent, depth === 0);
      const value = "below" in found ? yield* this.mapSteps(found.below, found.indent, undefined, 1) : found;
      if (!this.entryRead(map, key, value, indent, walk)) break;
      yield this.pos / this.text.length;
    }
    return this.mapNode(map, start, walk.end, tag);
  }

  private entryKey(map: YAMLMap<ParsedNode, ParsedNode>, walk: MapWalk): Scalar {
    if (this.isSeqItem(walk.p)) giveUp();
    const key = this.key(walk.p);
    walk.keys = this.checkUniqueKey(map, key, walk.keys);
    return key;
  }

  /** An entry's value after its key; a mapping on the lines below is only located when `defer`. */
  private entryValue(key: Scalar, indent: number, defer: boolean): ParsedNode | MappingBelow {
    const colon = key.range![1];
    if (this.afterColon(colon) === "below") {
      const inner = this.nextIndent();
      if (inner > indent) {
        const p = this.pos + inner;
        if (defer && !this.isSeqItem(p)) return { below: p, indent: inner };
        return this.block(p, inner, undefined);
      }
      if (inner === indent && this.isSeqItem(this.pos + inner)) return this.seq(this.pos + inner, inner, undefined);
      giveUp();
    }
    const v = colon + 2;
    return this.text.charCodeAt(v) === BANG ? this.taggedValue(v, indent) : this.inlineValue(v, indent, undefined);
  }

  /** Adds the entry; answers whether another entry of the same mapping follows. */
  private entryRead(
    map: YAMLMap<ParsedNode, ParsedNode>,
    key: Scalar,
    value: ParsedNode,
    indent: number,
    walk: MapWalk,
  ): boolean {
    map.items.push(new Pair(key as ParsedNode, value));
    walk.end = value.range[2];
    const next = this.nextIndent();
    if (next !== indent) {
      if (next > indent) giveUp();
      return false;
    }
    walk.p = this.pos + indent;
    return true;
  }

  private mapNode(map: YAMLMap<ParsedNode, ParsedNode>, start: number, end: number, tag: string | undefined) {
    map.range = [start, end, end];
    if (tag !== undefined) map.tag = tag;
    return map as ParsedNode;
  }

  // Duplicate keys are an error the library reports. Small mappings are searched, large ones get
  // a set of their keys.
  private checkUniqueKey(map: YAMLMap<ParsedNode, ParsedNode>, key: Scalar, keys: Set<unknown> | undefined) {
    const value = key.value;
    if (keys === undefined && map.items.length >= 32) {
      keys = new Set(map.items.map((pair) => (pair.key as Scalar).value));
    }
    if (keys !== undefined) {
      if (keys.has(value)) giveUp();
      keys.add(value);
    } else {
      for (const pair of map.items) if ((pair.key as Scalar).value === value) giveUp();
    }
    return keys;
  }

  // ------------------------------------------------------------ scalars

  /** A key scalar at `p`; its range's value end is the position of the `:`. */
  private key(p: number): Scalar {
    const scalar = this.keyText(p);
    const node = scalar.style === "plain" ? this.plain(scalar.text, this.keyTags) : this.quoted(scalar);
    node.range = [p, scalar.end, scalar.end];
    return node;
  }

  /**
   * A scalar (one line, or folded over lines indented deeper than `parentIndent`) or an empty flow
   * collection. `scalarTag` is the tag written before it, if any.
   */
  private inlineValue(p: number, parentIndent: number, scalarTag: ScalarTag | undefined): ParsedNode {
    const flow = this.emptyFlowAt(p);
    if (flow !== undefined) {
      const coll = flow === "seq" ? new YAMLSeq(this.schema) : new YAMLMap(this.schema);
      coll.flow = true;
      const valueEnd = p + 2;
      coll.range = [p, valueEnd, this.endLine(valueEnd)];
      return coll as ParsedNode;
    }
    const scalar = this.valueText(p, parentIndent);
    let node: Scalar;
    if (scalar.style !== "plain") node = this.quoted(scalar);
    else if (scalarTag) node = this.quoted(scalar);
    else node = this.plain(scalar.text, this.valueTags);
    if (scalarTag) {
      const value = scalarTag.resolve(node.value as string, giveUp, this.doc.options);
      if (typeof value !== "string") giveUp();
      node.value = value;
      node.tag = scalarTag.tag;
    }
    node.range = [p, scalar.end, this.endLine(scalar.end)];
    return node as ParsedNode;
  }

  private plain(source: string, tags: ScalarTag[]): Scalar {
    let tag: ScalarTag | undefined;
    if (TYPED_START.has(source.charCodeAt(0))) {
      for (const t of tags) {
        if (t.test!.test(source)) {
          tag = t;
          break;
        }
      }
    }
    let node: Scalar;
    if (tag) {
      const res = tag.resolve(source, giveUp, this.doc.options);
      node = isScalar(res) ? res : new Scalar(res);
      if (tag.format) node.format = tag.format;
    } else {
      node = new Scalar(source);
    }
    node.source = source;
    node.type = Scalar.PLAIN;
    return node;
  }

  /** A quoted scalar, or a plain one after a scalar tag (whose text is not typed). */
  private quoted({ style, text }: ScalarText): Scalar {
    const node = new Scalar(text);
    node.source = text;
    node.type = style === "double" ? Scalar.QUOTE_DOUBLE : style === "single" ? Scalar.QUOTE_SINGLE : Scalar.PLAIN;
    return node;
  }
}
