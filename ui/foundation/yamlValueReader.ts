// Reading YAML text straight into plain values, for readers that never write the text back. It
// accepts exactly the texts the node reader accepts (yamlListReader.ts: the block layout of the
// data conversion and the page) and gives the values that reader's document gives, without
// building the nodes first; for any other text it answers nothing and the caller reads the text
// with the library.
//
//   readYamlValues(text)                          → { value, jsonSafe } or undefined
//   readYamlValues(text, { spans: ["events"] })   → also where each entry of the root mapping, and
//                                                   of the root's mapping under each named key,
//                                                   stands in the text
import { Document, isScalar } from "yaml";
import type { ScalarTag } from "yaml";
import { BINARY_TAG, SYMBOL_TAG } from "./engineTags";
import { BANG, NEWLINE, TYPED_START, YamlScanner, giveUp } from "./yamlScanner";

/** One entry of a mapping: its key as read, from its line's start to the start of the line after its value. */
export interface EntrySpan {
  key: unknown;
  start: number;
  end: number;
}

export interface EntrySpans {
  root: EntrySpan[];
  /** Per key of the root whose value is a mapping and was asked for. */
  nested: Map<string, EntrySpan[]>;
}

export interface YamlValues {
  value: unknown;
  /** No number in it is infinite, NaN or -0, so JSON carries the value unchanged. */
  jsonSafe: boolean;
  spans?: EntrySpans;
}

// The class tags the node reader knows are the ones `customTagsOf` finds in the text.
const CLASS_TAG = /^!ruby\/object:[^\s,\]}]+$/;
const SCALAR_TAGS = new Set([SYMBOL_TAG, BINARY_TAG]);

interface Schema {
  valueTags: ScalarTag[];
  keyTags: ScalarTag[];
  options: Document["options"];
}

let schema: Schema | undefined;

// The library's own resolution of plain scalars, in its order.
function coreSchema(): Schema {
  if (!schema) {
    const doc = new Document();
    const tags = doc.schema.tags.filter((tag): tag is ScalarTag => !tag.collection && !!tag.test);
    schema = {
      valueTags: tags.filter((tag) => tag.default === true),
      keyTags: tags.filter((tag) => tag.default === true || tag.default === "key"),
      options: doc.options,
    };
  }
  return schema;
}

function isDigits(source: string): boolean {
  for (let i = 0; i < source.length; i++) {
    const c = source.charCodeAt(i);
    if (c < 48 || c > 57) return false;
  }
  return true;
}

class ValueReader extends YamlScanner {
  jsonSafe = true;
  readonly spans?: EntrySpans;
  private readonly schema = coreSchema();

  constructor(
    text: string,
    private readonly spanKeys: ReadonlySet<string> | undefined,
  ) {
    super(text);
    if (spanKeys) this.spans = { root: [], nested: new Map() };
  }

  read(): unknown {
    const { start, rootTag } = this.documentStart();
    if (rootTag !== undefined && !CLASS_TAG.test(rootTag)) giveUp();
    const value = this.block(start, 0, rootTag !== undefined, this.spans?.root);
    if (this.pos < this.text.length) giveUp();
    return value;
  }

  // ------------------------------------------------------------ collections

  private block(p: number, indent: number, tagged: boolean, spans?: EntrySpan[]): unknown {
    if (this.isSeqItem(p)) {
      // Class tags name mappings; a tagged list is left to the library.
      if (tagged) giveUp();
      return this.seq(p, indent);
    }
    return this.map(p, indent, spans);
  }

  private seq(start: number, indent: number): unknown[] {
    const out: unknown[] = [];
    let p = start;
    for (;;) {
      this.checkSeqDash(p);
      out.push(this.seqItem(p + 2, indent));
      const next = this.nextIndent();
      if (next !== indent || !this.isSeqItem(this.pos + indent)) {
        if (next > indent) giveUp();
        return out;
      }
      p = this.pos + indent;
    }
  }

  private seqItem(p: number, indent: number): unknown {
    switch (this.itemStart(p)) {
      case "tag":
        return this.taggedValue(p, indent);
      case "seq":
        return this.seq(p, indent + 2);
      case "map":
        return this.map(p, indent + 2);
      case "inline":
        return this.inlineValue(p, indent, false);
    }
  }

  /** A tagged value at `p`: a tagged mapping on the lines below, or a tagged scalar after it. */
  private taggedValue(p: number, indent: number, spans?: EntrySpan[]): unknown {
    const text = this.text;
    const end = this.tagEnd(p);
    const name = text.slice(p, end);
    if (SCALAR_TAGS.has(name)) {
      this.checkScalarAfterTag(end);
      return this.inlineValue(end + 1, indent, true);
    }
    if (!CLASS_TAG.test(name) || text.charCodeAt(end) !== NEWLINE) giveUp();
    this.pos = end + 1;
    const inner = this.nextIndent();
    if (inner <= indent || this.isSeqItem(this.pos + inner)) giveUp();
    return this.map(this.pos + inner, inner, spans);
  }

  private map(start: number, indent: number, spans?: EntrySpan[]): Record<string, unknown> {
    const out: Record<string, unknown> = {};
    const text = this.text;
    let p = start;
    for (;;) {
      if (this.isSeqItem(p)) giveUp();
      const scalar = this.keyText(p);
      const key = scalar.style === "plain" ? this.plain(scalar.text, this.schema.keyTags) : scalar.text;
      const name = key === null ? "" : String(key);
      // Keys the library reads as one (or the same key twice): left to the library.
      if (Object.hasOwn(out, name)) giveUp();
      const nested = spans && indent === 0 && this.spanKeys?.has(name) ? [] : undefined;
      let value: unknown;
      if (this.afterColon(scalar.end) === "below") {
        const inner = this.nextIndent();
        if (inner > indent) value = this.block(this.pos + inner, inner, false, nested);
        else if (inner === indent && this.isSeqItem(this.pos + inner)) value = this.seq(this.pos + inner, inner);
        else giveUp();
      } else {
        const v = scalar.end + 2;
        value = text.charCodeAt(v) === BANG ? this.taggedValue(v, indent, nested) : this.inlineValue(v, indent, false);
      }
      // As the library does: __proto__ becomes an own field, not the object's prototype.
      if (name === "__proto__")
        Object.defineProperty(out, name, { value, writable: true, enumerable: true, configurable: true });
      else out[name] = value;
      if (spans) spans.push({ key, start: p - indent, end: this.pos });
      if (nested && value !== null && typeof value === "object" && !Array.isArray(value))
        this.spans!.nested.set(name, nested);
      const next = this.nextIndent();
      if (next !== indent) {
        if (next > indent) giveUp();
        return out;
      }
      p = this.pos + indent;
    }
  }

  // ------------------------------------------------------------ scalars

  /** A scalar or an empty flow collection; after a scalar tag the text is not typed. */
  private inlineValue(p: number, parentIndent: number, tagged: boolean): unknown {
    const flow = this.emptyFlowAt(p);
    if (flow !== undefined) {
      this.endLine(p + 2);
      return flow === "seq" ? [] : {};
    }
    const scalar = this.valueText(p, parentIndent);
    this.endLine(scalar.end);
    return scalar.style === "plain" && !tagged ? this.plain(scalar.text, this.schema.valueTags) : scalar.text;
  }

  private plain(source: string, tags: ScalarTag[]): unknown {
    const first = source.charCodeAt(0);
    if (!TYPED_START.has(first)) return source;
    // Decimal digits only are the core schema's integers, whatever other tags it has.
    if (first >= 48 && first <= 57 && isDigits(source)) return parseInt(source, 10);
    for (const tag of tags) {
      if (!tag.test!.test(source)) continue;
      const res = tag.resolve(source, giveUp, this.schema.options);
      const value = isScalar(res) ? res.value : res;
      if (typeof value === "number" && (!Number.isFinite(value) || Object.is(value, -0))) this.jsonSafe = false;
      return value;
    }
    return source;
  }
}

/**
 * The plain values of `text`, as `doc.toJS()` of the library's document gives them, or nothing
 * when the text is not in the layout this reader knows. `spans` names keys of a root mapping
 * whose own entries are to be located too.
 */
export function readYamlValues(text: string, options: { spans?: readonly string[] } = {}): YamlValues | undefined {
  const reader = new ValueReader(text, options.spans ? new Set(options.spans) : undefined);
  let value: unknown;
  try {
    value = reader.read();
  } catch {
    // Not in the known layout, or nested too deep for the stack.
    return undefined;
  }
  return { value, jsonSafe: reader.jsonSafe, spans: reader.spans };
}
