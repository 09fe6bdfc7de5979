// Reading YAML text straight into plain values, for readers that never write the text back. It
// accepts exactly the texts the node reader accepts (yamlListReader.ts: the block layout of the
// data conversion and the page) and gives the values that reader's document gives, without
// building the nodes first; for any other text it answers nothing and the caller reads the text
// with the library.
//
//   readYamlValues(text)                          → { value, jsonSafe } or undefined
//   readYamlValues(text, { spans: plan })         → also where the entries the plan names stand in
//                                                   the text, e.g. { "*": true } every entry of the
//                                                   root, { events: { "*": true } } every event
import { Document, isScalar } from "yaml";
import type { ScalarTag } from "yaml";
import { BINARY_TAG, SYMBOL_TAG } from "../model/engineTags";
import { BANG, NEWLINE, TYPED_START, YamlScanner, giveUp } from "./yamlScanner";

/**
 * Which entries to locate: `true` the entry alone, a plan the entries of its value, by key ("*":
 * every key, and every item of a list).
 */
export type SpanPlan = { readonly [key: string]: SpanPlan | true };

/** A located entry of a mapping, or item of a list. */
export interface EntrySpan {
  /** The key as read, or the item's position. */
  key: unknown;
  /** From the start of the line its key or dash stands on to the start of the line after its value. */
  start: number;
  end: number;
  /** Where its key or dash stands. */
  at: number;
  /** The entries of its value, when the plan asks for them and the value is a collection... */
  entries?: EntrySpan[];
  /** ...of this kind. */
  list?: boolean;
}

export interface YamlValues {
  value: unknown;
  /** No number in it is infinite, NaN or -0, so JSON carries the value unchanged. */
  jsonSafe: boolean;
  /** With a plan: the root's entries it names. */
  spans?: EntrySpan[];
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

/** Where to note a collection's entries: the plan for them and the list they go to. */
interface Noting {
  plan: SpanPlan;
  spans: EntrySpan[];
  /** The collection whose entries these are is a list. */
  list?: boolean;
}

function planFor(plan: SpanPlan, key: string): SpanPlan | true | undefined {
  return Object.hasOwn(plan, key) ? plan[key] : plan["*"];
}

class ValueReader extends YamlScanner {
  jsonSafe = true;
  readonly spans?: EntrySpan[];
  private readonly schema = coreSchema();

  constructor(
    text: string,
    private readonly plan: SpanPlan | undefined,
  ) {
    super(text);
    if (plan) this.spans = [];
  }

  read(): unknown {
    const { start, rootTag } = this.documentStart();
    if (rootTag !== undefined && !CLASS_TAG.test(rootTag)) giveUp();
    const noting = this.plan && { plan: this.plan, spans: this.spans! };
    const value = this.block(start, 0, rootTag !== undefined, noting);
    if (this.pos < this.text.length) giveUp();
    return value;
  }

  /** Notes the entry at `at` (in a collection at `indent`) that has just been read. */
  private note(noting: Noting, key: unknown, at: number, indent: number, inner: Noting | undefined) {
    const span: EntrySpan = { key, start: at - indent, end: this.pos, at };
    if (inner) {
      span.entries = inner.spans;
      if (inner.list) span.list = true;
    }
    noting.spans.push(span);
  }

  /** Where the entries of the value of an entry planned `plan` are noted, if anywhere. */
  private inner(plan: SpanPlan | true | undefined): Noting | undefined {
    return plan === undefined || plan === true ? undefined : { plan, spans: [] };
  }

  // ------------------------------------------------------------ collections

  private block(p: number, indent: number, tagged: boolean, noting?: Noting): unknown {
    if (this.isSeqItem(p)) {
      // Class tags name mappings; a tagged list is left to the library.
      if (tagged) giveUp();
      return this.seq(p, indent, noting);
    }
    return this.map(p, indent, noting);
  }

  private seq(start: number, indent: number, noting?: Noting): unknown[] {
    const out: unknown[] = [];
    if (noting) noting.list = true;
    let p = start;
    for (;;) {
      this.checkSeqDash(p);
      const plan = noting && planFor(noting.plan, "*");
      const inner = this.inner(plan);
      out.push(this.seqItem(p + 2, indent, inner));
      if (noting && plan) this.note(noting, out.length - 1, p, indent, inner);
      const next = this.nextIndent();
      if (next !== indent || !this.isSeqItem(this.pos + indent)) {
        if (next > indent) giveUp();
        return out;
      }
      p = this.pos + indent;
    }
  }

  private seqItem(p: number, indent: number, noting?: Noting): unknown {
    switch (this.itemStart(p)) {
      case "tag":
        return this.taggedValue(p, indent, noting);
      case "seq":
        return this.seq(p, indent + 2, noting);
      case "map":
        return this.map(p, indent + 2, noting);
      case "inline":
        return this.inlineValue(p, indent, false);
    }
  }

  /** A tagged value at `p`: a tagged mapping on the lines below, or a tagged scalar after it. */
  private taggedValue(p: number, indent: number, noting?: Noting): unknown {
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
    return this.map(this.pos + inner, inner, noting);
  }

  private map(start: number, indent: number, noting?: Noting): Record<string, unknown> {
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
      const plan = noting && planFor(noting.plan, name);
      const nested = this.inner(plan);
      let value: unknown;
      if (this.afterColon(scalar.end) === "below") {
        const inner = this.nextIndent();
        if (inner > indent) value = this.block(this.pos + inner, inner, false, nested);
        else if (inner === indent && this.isSeqItem(this.pos + inner))
          value = this.seq(this.pos + inner, inner, nested);
        else giveUp();
      } else {
        const v = scalar.end + 2;
        value = text.charCodeAt(v) === BANG ? this.taggedValue(v, indent, nested) : this.inlineValue(v, indent, false);
      }
      // As the library does: __proto__ becomes an own field, not the object's prototype.
      if (name === "__proto__")
        Object.defineProperty(out, name, { value, writable: true, enumerable: true, configurable: true });
      else out[name] = value;
      if (noting && plan) this.note(noting, key, p, indent, nested);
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
 * when the text is not in the layout this reader knows; with `spans`, where the entries that plan
 * names stand.
 */
export function readYamlValues(text: string, options: { spans?: SpanPlan } = {}): YamlValues | undefined {
  const reader = new ValueReader(text, options.spans);
  let value: unknown;
  try {
    value = reader.read();
  } catch {
    // Not in the known layout, or nested too deep for the stack.
    return undefined;
  }
  return { value, jsonSafe: reader.jsonSafe, spans: reader.spans };
}
