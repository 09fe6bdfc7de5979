// Where the entries a plan names stand in a text of the block layout the conversion and the page
// write, found from the text's lines alone, without reading a value: for a reader that has the
// file's values from elsewhere (the host's batch read) and needs only their places, at a fraction
// of reading the text again. In such a text an entry of a collection at indent n starts on a line
// indented n and runs to the next line indented n or less (a value's further lines are indented
// deeper, blank lines aside), so the lines' indents tell the places. For the texts readYamlValues
// reads it answers the spans that reader answers; it gives up on any line it cannot be sure of
// (a comment, a tab, a key that is not a name or a number, an empty value), and the caller checks
// the places against the values it holds (spansFitValue) before it uses them.
//
//   entrySpansOf(text, { events: { "*": true } })   → the root's entries, or undefined
//   spansFitValue(spans, value, ["data"])           → the spans have the value's keys and lengths
import { giveUp } from "./yamlScanner";
import type { EntrySpan, SpanPlan } from "./yamlValueReader";

const NEWLINE = 10;
const SPACE = 32;
const TAB = 9;
const CR = 13;
const HASH = 35;
const DASH = 45;
const BANG = 33;

const NAME = /^[A-Za-z_][A-Za-z0-9_]*$/;
const DIGITS = /^[0-9]+$/;
// Names the core schema reads as something other than their text.
const NOT_TEXT = new Set(["null", "Null", "NULL", "true", "True", "TRUE", "false", "False", "FALSE"]);

function planFor(plan: SpanPlan, key: string): SpanPlan | true | undefined {
  return Object.hasOwn(plan, key) ? plan[key] : plan["*"];
}

/** A collection's entries and where the first line after it starts. */
interface Collection {
  spans: EntrySpan[];
  end: number;
}

class SpanScanner {
  constructor(private readonly text: string) {}

  root(plan: SpanPlan): EntrySpan[] {
    const text = this.text;
    let start = 0;
    if (text.startsWith("---")) {
      start = this.lineAfter(0);
      const c = text.charCodeAt(3);
      if (c !== NEWLINE && !(c === SPACE && text.charCodeAt(4) === BANG)) giveUp();
    }
    if (start >= text.length || this.indentAt(start) !== 0) giveUp();
    const list = this.isDash(start);
    // A tagged list is left to the library.
    if (list && start > 4) giveUp();
    const { spans, end } = this.collection(start, 0, list, plan);
    if (end < text.length) giveUp();
    return spans;
  }

  private lineAfter(p: number): number {
    const n = this.text.indexOf("\n", p);
    return n < 0 ? this.text.length : n + 1;
  }

  /** Spaces before the line's text; -1 for a blank line. Gives up on what the layout never starts a line with. */
  private indentAt(lineStart: number): number {
    const text = this.text;
    let p = lineStart;
    while (text.charCodeAt(p) === SPACE) p++;
    if (p >= text.length || text.charCodeAt(p) === NEWLINE) return -1;
    const c = text.charCodeAt(p);
    if (c === TAB || c === CR) giveUp();
    return p - lineStart;
  }

  private isDash(p: number): boolean {
    if (this.text.charCodeAt(p) !== DASH) return false;
    const next = this.text.charCodeAt(p + 1);
    return next === SPACE || next === NEWLINE;
  }

  /**
   * The first line from `p` on that is no longer inside an entry at `indent`: one indented less,
   * or as much (unless it is a dash and `dashes` hold the entry's list at its own indent).
   */
  private skip(p: number, indent: number, dashes: boolean): number {
    const text = this.text;
    while (p < text.length) {
      const i = this.indentAt(p);
      if (i === -1 || i > indent || (dashes && i === indent && this.isDash(p + i))) p = this.lineAfter(p);
      else break;
    }
    return p;
  }

  /** Whether the line's text from `p` on could be a mapping's first entry. */
  private mayHoldKey(p: number): boolean {
    const line = this.text.slice(p, this.lineAfter(p));
    return line.includes(": ") || line.trimEnd().endsWith(":");
  }

  /** The key written at `at` and where its colon stands. */
  private keyAt(at: number): { key: string | number; colon: number } {
    const text = this.text;
    let colon = at;
    for (;;) {
      colon = text.indexOf(":", colon);
      if (colon < 0) giveUp();
      const after = text.charCodeAt(colon + 1);
      if (after === SPACE || after === NEWLINE || colon + 1 >= text.length) break;
      colon++;
    }
    const source = text.slice(at, colon);
    if (DIGITS.test(source)) return { key: parseInt(source, 10), colon };
    if (!NAME.test(source) || NOT_TEXT.has(source)) giveUp();
    return { key: source, colon };
  }

  /** The entries of the collection whose first entry's line starts at `start`, its key or dash at `indent`. */
  private collection(start: number, indent: number, list: boolean, plan: SpanPlan): Collection {
    const text = this.text;
    const spans: EntrySpan[] = [];
    let s = start;
    for (let n = 0; ; n++) {
      const at = s + indent;
      if (text.charCodeAt(at) === HASH) giveUp();
      let key: string | number = n;
      let valueAt: number;
      if (list) {
        if (text.charCodeAt(at + 1) !== SPACE) giveUp();
        valueAt = at + 2;
      } else {
        const found = this.keyAt(at);
        key = found.key;
        valueAt = found.colon + 1;
      }
      const entryPlan = planFor(plan, String(key));
      let end: number;
      if (entryPlan !== undefined && entryPlan !== true) {
        const inner = this.value(s, indent, list, valueAt, entryPlan);
        end = inner.end;
        const span: EntrySpan = { key, start: s, end, at, entries: inner.spans };
        if (inner.list) span.list = true;
        spans.push(span);
      } else {
        const below = !list && text.charCodeAt(valueAt) !== SPACE;
        end = this.skip(this.lineAfter(s), indent, below);
        if (entryPlan) spans.push({ key, start: s, end, at });
      }
      if (end >= text.length) return { spans, end };
      const next = this.indentAt(end);
      if (next < indent) return { spans, end };
      if (next > indent) giveUp();
      const dash = this.isDash(end + next);
      if (dash !== list) {
        // A list at its map key's indent ends at the map's next key.
        if (list) return { spans, end };
        giveUp();
      }
      s = end;
    }
  }

  /** The entries of the value of the entry on the line at `s`, which starts at `valueAt`. */
  private value(
    s: number,
    indent: number,
    item: boolean,
    valueAt: number,
    plan: SpanPlan,
  ): Collection & { list?: boolean } {
    const text = this.text;
    const below = !item && (valueAt >= text.length || text.charCodeAt(valueAt) === NEWLINE);
    const v = item ? valueAt : valueAt + 1;
    const tagged = !below && text.charCodeAt(v) === BANG;
    if (tagged) {
      let tagEnd = v;
      while (tagEnd < text.length && text.charCodeAt(tagEnd) !== SPACE && text.charCodeAt(tagEnd) !== NEWLINE) tagEnd++;
      // A tagged scalar holds no entries.
      if (text.charCodeAt(tagEnd) === SPACE) return { spans: [], end: this.skip(this.lineAfter(s), indent, false) };
    } else if (!below) {
      // An item's list or mapping on the dash's line is read with the values instead.
      if (item && (this.isDash(v) || this.mayHoldKey(v))) giveUp();
      return { spans: [], end: this.skip(this.lineAfter(s), indent, false) };
    }
    const first = this.lineAfter(s);
    if (first >= text.length) giveUp();
    const inner = this.indentAt(first);
    if (inner === -1) giveUp();
    const dash = this.isDash(first + inner);
    if (tagged ? inner > indent && !dash : inner > indent)
      return { ...this.collection(first, inner, dash, plan), list: dash || undefined };
    // A list at its map key's indent.
    if (below && inner === indent && dash) return { ...this.collection(first, inner, true, plan), list: true };
    giveUp();
  }
}

/** Where the entries `plan` names stand in `text`, as readYamlValues notes them; undefined when the lines do not tell. */
export function entrySpansOf(text: string, plan: SpanPlan): EntrySpan[] | undefined {
  try {
    return new SpanScanner(text).root(plan);
  } catch {
    return undefined;
  }
}

/**
 * Whether the spans are those `plan` names in `value` (the root keys of `leftOut` aside): each
 * planned entry there, and no other, and all the entries of the collections they hold, so that the
 * places were found in a text that reads as the value.
 */
export function spansFitValue(
  spans: readonly EntrySpan[],
  value: unknown,
  plan: SpanPlan,
  leftOut: readonly string[] = [],
): boolean {
  const kept = spans.filter((span) => !leftOut.includes(String(span.key)));
  return fits(kept, value, plan, Array.isArray(value), leftOut);
}

function fits(
  spans: readonly EntrySpan[],
  value: unknown,
  plan: SpanPlan,
  list: boolean,
  leftOut: readonly string[] = [],
): boolean {
  if (typeof value !== "object" || value === null || Array.isArray(value) !== list) return false;
  const record = value as Record<string, unknown>;
  const every = plan["*"];
  if (list && every !== undefined && leftOut.length === 0) {
    const items = value as unknown[];
    return (
      items.length === spans.length && spans.every((span, n) => span.key === n && innerFits(span, items[n], every))
    );
  }
  const planned = Object.keys(record).filter((key) => !leftOut.includes(key) && planFor(plan, key) !== undefined);
  if (planned.length !== spans.length) return false;
  const unseen = new Set(planned);
  return spans.every((span, n) => {
    const key = String(span.key);
    if (!unseen.delete(key) || (list && span.key !== n)) return false;
    return innerFits(span, record[key], planFor(plan, key)!);
  });
}

/** Whether the entries the span holds are those of `held`, planned `plan`. */
function innerFits(span: EntrySpan, held: unknown, plan: SpanPlan | true): boolean {
  if (!span.entries) return true;
  if (plan === true) return false;
  // A value on its key's line holds no entries the places tell.
  if (span.entries.length === 0 && !span.list) return typeof held !== "object" || held === null || isEmpty(held);
  return fits(span.entries, held, plan, span.list === true);
}

const isEmpty = (value: object) => Object.keys(value).length === 0;
