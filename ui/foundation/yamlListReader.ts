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

class GiveUp extends Error {}

function giveUp(): never {
  throw new GiveUp();
}

const NEWLINE = 10;
const SPACE = 32;
const TAB = 9;
const CR = 13;
const QUOTE = 34;
const APOSTROPHE = 39;
const BACKSLASH = 92;
const HASH = 35;
const COLON = 58;
const DASH = 45;

// Characters a plain scalar may not start with (indicators).
const PLAIN_START_REFUSED = new Set([..."[]{},#&*!|>'\"%@`"].map((c) => c.charCodeAt(0)));
// First characters of the texts the core schema reads as something other than a string.
const TYPED_START = new Set([..."~nNtTfF0123456789+-."].map((c) => c.charCodeAt(0)));
// The library refuses implicit keys longer than this.
const MAX_KEY = 1024;

const ESCAPES: Record<string, string> = {
  "0": "\0",
  a: "\x07",
  b: "\b",
  e: "\x1b",
  f: "\f",
  n: "\n",
  r: "\r",
  t: "\t",
  v: "\v",
  N: "\u0085",
  _: "\u00a0",
  L: "\u2028",
  P: "\u2029",
  " ": " ",
  '"': '"',
  "/": "/",
  "\\": "\\",
};
const HEX_ESCAPE_LENGTH: Record<string, number> = { x: 2, u: 4, U: 8 };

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
  let doc: Document;
  try {
    doc = new Reader(text, customTags).document();
  } catch (error) {
    if (error instanceof GiveUp) return undefined;
    throw error;
  }
  return { doc, plain: plainOf(doc.contents) };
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
      const name = key === null ? "" : String(key);
      const value = plainOf(pair.value);
      // As the library does: __proto__ becomes an own field, not the object's prototype.
      if (name === "__proto__")
        Object.defineProperty(out, name, { value, writable: true, enumerable: true, configurable: true });
      else out[name] = value;
    }
    return out;
  }
  return node;
}

class Reader {
  private pos = 0;
  private readonly schema: Schema;
  private readonly valueTags: ScalarTag[];
  private readonly keyTags: ScalarTag[];
  private readonly mapTags = new Map<string, string>();
  private readonly scalarTags = new Map<string, ScalarTag>();
  private readonly doc: Document;

  constructor(
    private readonly text: string,
    customTags: Array<CollectionTag | ScalarTag>,
  ) {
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

  document(): Document {
    const text = this.text;
    // The library drops a byte order mark at the start.
    if (text.charCodeAt(0) === 0xfeff) throw new GiveUp();
    let rootTag: string | undefined;
    if (text.startsWith("---")) {
      const after = text.charCodeAt(3);
      if (after === NEWLINE) {
        this.pos = 4;
      } else if (after === SPACE) {
        const [tag, end] = this.tagAt(4);
        if (text.charCodeAt(end) !== NEWLINE) throw new GiveUp();
        rootTag = tag;
        this.pos = end + 1;
      } else {
        throw new GiveUp();
      }
    }
    if (this.pos >= text.length || this.indentAt(this.pos) !== 0) throw new GiveUp();
    const contents = this.block(this.pos, 0, rootTag);
    if (this.pos < text.length) throw new GiveUp();
    this.doc.contents = contents;
    const end = contents.range[2];
    this.doc.range = [0, end, end];
    return this.doc;
  }

  // ------------------------------------------------------------ lines

  /** Spaces at the start of the line at `lineStart`; gives up on lines this reader does not know. */
  private indentAt(lineStart: number): number {
    const text = this.text;
    let p = lineStart;
    while (text.charCodeAt(p) === SPACE) p++;
    const c = text.charCodeAt(p);
    if (c === NEWLINE || c === HASH || c === TAB || c === CR || p >= text.length) throw new GiveUp();
    return p - lineStart;
  }

  private isSeqItem(p: number): boolean {
    if (this.text.charCodeAt(p) !== DASH) return false;
    const next = this.text.charCodeAt(p + 1);
    return next === SPACE || next === NEWLINE;
  }

  /** Moves to the line after a value that ended at `end`; answers the node's range end. */
  private endLine(end: number): number {
    const text = this.text;
    if (end >= text.length) {
      this.pos = end;
      return end;
    }
    if (text.charCodeAt(end) !== NEWLINE) throw new GiveUp();
    this.pos = end + 1;
    return end + 1;
  }

  /** After a nested value: the indent of the next line, or -1 at the end of the text. */
  private nextIndent(): number {
    return this.pos >= this.text.length ? -1 : this.indentAt(this.pos);
  }

  // ------------------------------------------------------------ collections

  private block(p: number, indent: number, tag: string | undefined): ParsedNode {
    return this.isSeqItem(p) ? this.seq(p, indent, tag) : this.map(p, indent, tag);
  }

  private seq(start: number, indent: number, tag: string | undefined): ParsedNode {
    // Class tags name mappings; a tagged list is left to the library.
    if (tag !== undefined) throw new GiveUp();
    const seq = new YAMLSeq<ParsedNode>(this.schema);
    let p = start;
    let end: number;
    for (;;) {
      if (this.text.charCodeAt(p + 1) !== SPACE) throw new GiveUp();
      const item = this.seqItem(p + 2, indent);
      seq.items.push(item);
      end = item.range[2];
      const next = this.nextIndent();
      if (next !== indent || !this.isSeqItem(this.pos + indent)) {
        if (next > indent) throw new GiveUp();
        break;
      }
      p = this.pos + indent;
    }
    seq.range = [start, end, end];
    return seq as ParsedNode;
  }

  private seqItem(p: number, indent: number): ParsedNode {
    const text = this.text;
    const c = text.charCodeAt(p);
    const column = indent + 2;
    if (c === SPACE) throw new GiveUp();
    if (c === 33 /* ! */) return this.taggedValue(p, indent);
    if (this.isSeqItem(p)) return this.seq(p, column, undefined);
    if (this.startsMapEntry(p)) return this.map(p, column, undefined);
    return this.inlineValue(p, indent, undefined);
  }

  /** A tagged value at `p`: a tagged mapping on the lines below, or a tagged scalar after it. */
  private taggedValue(p: number, indent: number): ParsedNode {
    const text = this.text;
    const end = this.tagEnd(p);
    const name = text.slice(p, end);
    const scalarTag = this.scalarTags.get(name);
    if (scalarTag) {
      if (text.charCodeAt(end) !== SPACE) throw new GiveUp();
      const c = text.charCodeAt(end + 1);
      if (c === 91 /* [ */ || c === 123 /* { */ || c === SPACE) throw new GiveUp();
      return this.inlineValue(end + 1, indent, scalarTag);
    }
    const tag = this.mapTags.get(name);
    if (tag === undefined || text.charCodeAt(end) !== NEWLINE) throw new GiveUp();
    this.pos = end + 1;
    const inner = this.nextIndent();
    if (inner <= indent || this.isSeqItem(this.pos + inner)) throw new GiveUp();
    return this.map(this.pos + inner, inner, tag);
  }

  /** Whether the line from `p` is a `key: ...` entry rather than a scalar. */
  private startsMapEntry(p: number): boolean {
    const text = this.text;
    const c = text.charCodeAt(p);
    if (c === QUOTE || c === APOSTROPHE) {
      const close = c === QUOTE ? this.doubleQuoteEnd(p, true) : this.singleQuoteEnd(p);
      if (text.charCodeAt(close + 1) !== COLON) return false;
      // A key is one line.
      if (text.lastIndexOf("\n", close) > p) throw new GiveUp();
      return true;
    }
    for (let i = p; i < text.length; i++) {
      const ch = text.charCodeAt(i);
      if (ch === NEWLINE) return false;
      if (ch === COLON && this.endsKey(i)) return true;
    }
    return false;
  }

  /** Whether the `:` at `i` is a mapping's value indicator. */
  private endsKey(i: number): boolean {
    const next = this.text.charCodeAt(i + 1);
    return next === SPACE || next === NEWLINE || i + 1 >= this.text.length;
  }

  private map(start: number, indent: number, tag: string | undefined): ParsedNode {
    const map = new YAMLMap<ParsedNode, ParsedNode>(this.schema);
    let keys: Set<unknown> | undefined;
    const text = this.text;
    let p = start;
    let end: number;
    for (;;) {
      if (this.isSeqItem(p)) throw new GiveUp();
      const key = this.key(p);
      keys = this.checkUniqueKey(map, key, keys);
      const colon = key.range![1];
      let value: ParsedNode;
      const after = text.charCodeAt(colon + 1);
      if (after === NEWLINE) {
        this.pos = colon + 2;
        const inner = this.nextIndent();
        if (inner > indent) value = this.block(this.pos + inner, inner, undefined);
        else if (inner === indent && this.isSeqItem(this.pos + inner))
          value = this.seq(this.pos + inner, inner, undefined);
        else throw new GiveUp();
      } else if (after === SPACE) {
        const v = colon + 2;
        value =
          text.charCodeAt(v) === 33 /* ! */ ? this.taggedValue(v, indent) : this.inlineValue(v, indent, undefined);
      } else {
        throw new GiveUp();
      }
      map.items.push(new Pair(key as ParsedNode, value));
      end = value.range[2];
      const next = this.nextIndent();
      if (next !== indent) {
        if (next > indent) throw new GiveUp();
        break;
      }
      p = this.pos + indent;
    }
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
      if (keys.has(value)) throw new GiveUp();
      keys.add(value);
    } else {
      for (const pair of map.items) if ((pair.key as Scalar).value === value) throw new GiveUp();
    }
    return keys;
  }

  /** Where the tag at `p` ends. */
  private tagEnd(p: number): number {
    const text = this.text;
    let end = p;
    while (end < text.length) {
      const c = text.charCodeAt(end);
      if (c === SPACE || c === NEWLINE) break;
      end++;
    }
    return end;
  }

  /** A root class tag at `p`; answers its name and where it ends. */
  private tagAt(p: number): [string, number] {
    const end = this.tagEnd(p);
    const tag = this.mapTags.get(this.text.slice(p, end));
    if (tag === undefined) throw new GiveUp();
    return [tag, end];
  }

  // ------------------------------------------------------------ scalars

  /** A key scalar at `p`; its range's value end is the position of the `:`. */
  private key(p: number): Scalar {
    const text = this.text;
    const c = text.charCodeAt(p);
    let end: number;
    let node: Scalar;
    if (c === QUOTE) {
      end = this.doubleQuoteEnd(p) + 1;
      node = this.quoted(this.doubleQuotedValue(p, end), Scalar.QUOTE_DOUBLE);
    } else if (c === APOSTROPHE) {
      end = this.singleQuoteEnd(p) + 1;
      node = this.quoted(text.slice(p + 1, end - 1).replaceAll("''", "'"), Scalar.QUOTE_SINGLE);
    } else {
      this.checkPlainStart(p);
      end = this.plainEnd(p, true);
      node = this.plain(text.slice(p, end), this.keyTags);
    }
    if (end - p > MAX_KEY || text.charCodeAt(end) !== COLON) throw new GiveUp();
    node.range = [p, end, end];
    return node;
  }

  /**
   * A scalar (one line, or folded over lines indented deeper than `parentIndent`) or an empty flow
   * collection. `scalarTag` is the tag written before it, if any.
   */
  private inlineValue(p: number, parentIndent: number, scalarTag: ScalarTag | undefined): ParsedNode {
    const text = this.text;
    const c = text.charCodeAt(p);
    if (c === 91 /* [ */ || c === 123 /* { */) {
      if (text.charCodeAt(p + 1) !== (c === 91 ? 93 : 125)) throw new GiveUp();
      const coll = c === 91 ? new YAMLSeq(this.schema) : new YAMLMap(this.schema);
      coll.flow = true;
      const valueEnd = p + 2;
      coll.range = [p, valueEnd, this.endLine(valueEnd)];
      return coll as ParsedNode;
    }
    let node: Scalar;
    let valueEnd: number;
    if (c === QUOTE) {
      valueEnd = this.doubleQuoteEnd(p, true) + 1;
      node = this.quoted(this.doubleQuotedValue(p, valueEnd, parentIndent), Scalar.QUOTE_DOUBLE);
    } else if (c === APOSTROPHE) {
      valueEnd = this.singleQuoteEnd(p) + 1;
      node = this.quoted(text.slice(p + 1, valueEnd - 1).replaceAll("''", "'"), Scalar.QUOTE_SINGLE);
    } else {
      this.checkPlainStart(p);
      valueEnd = this.plainEnd(p, false);
      let source = text.slice(p, valueEnd);
      [source, valueEnd] = this.plainContinuation(source, valueEnd, parentIndent);
      node = scalarTag ? this.quoted(source, Scalar.PLAIN) : this.plain(source, this.valueTags);
    }
    if (scalarTag) {
      const value = scalarTag.resolve(node.value as string, giveUp, this.doc.options);
      if (typeof value !== "string") throw new GiveUp();
      node.value = value;
      node.tag = scalarTag.tag;
    }
    node.range = [p, valueEnd, this.endLine(valueEnd)];
    return node as ParsedNode;
  }

  /**
   * A plain scalar's further lines, as the library folds a long text: each line indented deeper
   * than the entry, joined with single spaces. Gives up on blank lines and on lines that start
   * with an indicator or hold a comment or a key.
   */
  private plainContinuation(first: string, end: number, parentIndent: number): [string, number] {
    const text = this.text;
    let source = first;
    while (end < text.length && text.charCodeAt(end) === NEWLINE) {
      const lineStart = end + 1;
      let q = lineStart;
      while (text.charCodeAt(q) === SPACE) q++;
      if (q - lineStart <= parentIndent || q >= text.length) break;
      const c = text.charCodeAt(q);
      if (
        c === NEWLINE ||
        c === TAB ||
        c === CR ||
        PLAIN_START_REFUSED.has(c) ||
        c === DASH ||
        c === 63 /* ? */ ||
        c === COLON
      ) {
        throw new GiveUp();
      }
      const lineEnd = this.plainEnd(q, false);
      source += " " + text.slice(q, lineEnd);
      end = lineEnd;
    }
    return [source, end];
  }

  private checkPlainStart(p: number): void {
    const text = this.text;
    const c = text.charCodeAt(p);
    if (PLAIN_START_REFUSED.has(c)) throw new GiveUp();
    if (c === DASH || c === 63 /* ? */ || c === COLON) {
      const next = text.charCodeAt(p + 1);
      if (next === SPACE || next === NEWLINE || next === TAB || p + 1 >= text.length) throw new GiveUp();
    }
    if (c === DASH && text.startsWith("---", p)) throw new GiveUp();
    if (c === 46 /* . */ && text.startsWith("...", p)) throw new GiveUp();
  }

  /**
   * Where the one-line plain scalar at `p` ends: at the key's `:` for a key, else at the line's
   * end. Gives up on what would end it early, start a comment or be trimmed.
   */
  private plainEnd(p: number, key: boolean): number {
    const text = this.text;
    let i = p;
    for (; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c === NEWLINE) break;
      if (c === COLON) {
        if (!this.endsKey(i)) continue;
        if (key) break;
        throw new GiveUp();
      }
      if (c === TAB || c === CR || (c === HASH && text.charCodeAt(i - 1) === SPACE)) throw new GiveUp();
    }
    if (key !== (text.charCodeAt(i) === COLON)) throw new GiveUp();
    if (i === p || text.charCodeAt(i - 1) === SPACE) throw new GiveUp();
    return i;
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

  private quoted(value: string, type: Scalar.Type): Scalar {
    const node = new Scalar(value);
    node.source = value;
    node.type = type;
    return node;
  }

  /** Position of the closing quote of the double-quoted scalar at `p` (on one line unless `lines`). */
  private doubleQuoteEnd(p: number, lines = false): number {
    const text = this.text;
    for (let i = p + 1; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c === QUOTE) return i;
      if (c === BACKSLASH) i++;
      else if (c === CR || (c === NEWLINE && !lines)) break;
    }
    throw new GiveUp();
  }

  private singleQuoteEnd(p: number): number {
    const text = this.text;
    for (let i = p + 1; i < text.length; i++) {
      const c = text.charCodeAt(i);
      if (c === APOSTROPHE) {
        if (text.charCodeAt(i + 1) !== APOSTROPHE) return i;
        i++;
      } else if (c === NEWLINE || c === CR) {
        break;
      }
    }
    throw new GiveUp();
  }

  /**
   * The value of the double-quoted scalar from `start` to `end` (after its closing quote). Over
   * several lines, as YAML folds them: a line break becomes a space, each blank line a newline,
   * an escaped break nothing; blanks around a break go.
   */
  private doubleQuotedValue(start: number, end: number, parentIndent = -1): string {
    const text = this.text;
    const close = end - 1;
    const body = text.slice(start + 1, close);
    if (body.indexOf("\\") < 0 && body.indexOf("\n") < 0) return body;
    let out = "";
    let run = start + 1;
    // Blanks written at the end of `out` since the last other character, which a break removes.
    let blanks = 0;
    for (let i = start + 1; i < close; i++) {
      const c = text.charCodeAt(i);
      if (c === SPACE || c === TAB) {
        blanks++;
        continue;
      }
      if (c !== BACKSLASH && c !== NEWLINE) {
        blanks = 0;
        continue;
      }
      out += text.slice(run, i);
      if (c === NEWLINE) {
        out = out.slice(0, out.length - blanks);
        let breaks = 0;
        i = this.quotedLineStart(i + 1, parentIndent, close);
        while (text.charCodeAt(i) === NEWLINE) {
          breaks++;
          i = this.quotedLineStart(i + 1, parentIndent, close);
        }
        out += breaks > 0 ? "\n".repeat(breaks) : " ";
        run = i;
        i--;
        blanks = 0;
        continue;
      }
      const e = text[i + 1];
      if (e === "\n") {
        i = this.quotedLineStart(i + 2, parentIndent, close) - 1;
        run = i + 1;
        blanks = 0;
        continue;
      }
      const simple = ESCAPES[e];
      if (simple !== undefined) {
        out += simple;
        i += 1;
      } else if (e in HEX_ESCAPE_LENGTH) {
        const digits = text.slice(i + 2, i + 2 + HEX_ESCAPE_LENGTH[e]);
        if (!/^[0-9a-fA-F]+$/.test(digits) || digits.length !== HEX_ESCAPE_LENGTH[e]) throw new GiveUp();
        const code = parseInt(digits, 16);
        if (code > 0x10ffff) throw new GiveUp();
        out += String.fromCodePoint(code);
        i += 1 + digits.length;
      } else {
        throw new GiveUp();
      }
      run = i + 1;
      blanks = 0;
    }
    return out + text.slice(run, close);
  }

  /**
   * Skips the indentation of a quoted scalar's further line starting at `p`: a line with text
   * must be indented deeper than its entry; a blank line may be empty.
   */
  private quotedLineStart(p: number, parentIndent: number, close: number): number {
    const text = this.text;
    let q = p;
    while (text.charCodeAt(q) === SPACE) q++;
    const c = text.charCodeAt(q);
    if (c === TAB || c === CR) throw new GiveUp();
    if (c !== NEWLINE && q < close && q - p <= parentIndent) throw new GiveUp();
    if (q === close && q - p <= parentIndent) throw new GiveUp();
    return q;
  }
}
