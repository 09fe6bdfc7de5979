// The text side of the fast YAML readers: lines, indentation and scalars of the block layout that
// the data conversion and the page write (see yamlListReader.ts for what that layout is). The
// node reader and the values reader share it, so that both accept exactly the same texts and read
// every scalar the same way; whatever either cannot be sure of throws GiveUp, and the library
// reads the text instead.

export class GiveUp extends Error {}

export function giveUp(): never {
  throw new GiveUp();
}

export const NEWLINE = 10;
const SPACE = 32;
const TAB = 9;
const CR = 13;
const QUOTE = 34;
const APOSTROPHE = 39;
const BACKSLASH = 92;
const HASH = 35;
const COLON = 58;
const DASH = 45;
export const BANG = 33;

// Characters a plain scalar may not start with (indicators).
const PLAIN_START_REFUSED = new Set([..."[]{},#&*!|>'\"%@`"].map((c) => c.charCodeAt(0)));
// First characters of the texts the core schema reads as something other than a string.
export const TYPED_START = new Set([..."~nNtTfF0123456789+-."].map((c) => c.charCodeAt(0)));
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

/** A scalar as written: its style, its text (the value of a quoted one, the source of a plain one) and where it ends. */
export interface ScalarText {
  style: "plain" | "double" | "single";
  text: string;
  end: number;
}

export abstract class YamlScanner {
  protected pos = 0;

  constructor(protected readonly text: string) {}

  /**
   * Where the root's first line starts, after a `---` line, and the root tag written on that line
   * (not yet checked). Gives up on a byte order mark, which the library drops.
   */
  protected documentStart(): { start: number; rootTag?: string } {
    const text = this.text;
    if (text.charCodeAt(0) === 0xfeff) giveUp();
    let start = 0;
    let rootTag: string | undefined;
    if (text.startsWith("---")) {
      const after = text.charCodeAt(3);
      if (after === NEWLINE) {
        start = 4;
      } else if (after === SPACE) {
        const end = this.tagEnd(4);
        if (text.charCodeAt(end) !== NEWLINE) giveUp();
        rootTag = text.slice(4, end);
        start = end + 1;
      } else {
        giveUp();
      }
    }
    if (start >= text.length || this.indentAt(start) !== 0) giveUp();
    return { start, rootTag };
  }

  // ------------------------------------------------------------ lines

  /** Spaces at the start of the line at `lineStart`; gives up on lines this reader does not know. */
  protected indentAt(lineStart: number): number {
    const text = this.text;
    let p = lineStart;
    while (text.charCodeAt(p) === SPACE) p++;
    const c = text.charCodeAt(p);
    if (c === NEWLINE || c === HASH || c === TAB || c === CR || p >= text.length) giveUp();
    return p - lineStart;
  }

  protected isSeqItem(p: number): boolean {
    if (this.text.charCodeAt(p) !== DASH) return false;
    const next = this.text.charCodeAt(p + 1);
    return next === SPACE || next === NEWLINE;
  }

  /** The dash of a list item must be followed by a blank. */
  protected checkSeqDash(p: number): void {
    if (this.text.charCodeAt(p + 1) !== SPACE) giveUp();
  }

  /** Moves to the line after a value that ended at `end`; answers the node's range end. */
  protected endLine(end: number): number {
    const text = this.text;
    if (end >= text.length) {
      this.pos = end;
      return end;
    }
    if (text.charCodeAt(end) !== NEWLINE) giveUp();
    this.pos = end + 1;
    return end + 1;
  }

  /** After a nested value: the indent of the next line, or -1 at the end of the text. */
  protected nextIndent(): number {
    return this.pos >= this.text.length ? -1 : this.indentAt(this.pos);
  }

  /** What the item after a list's dash at `p` starts with. */
  protected itemStart(p: number): "tag" | "seq" | "map" | "inline" {
    const c = this.text.charCodeAt(p);
    if (c === SPACE) giveUp();
    if (c === BANG) return "tag";
    if (this.isSeqItem(p)) return "seq";
    if (this.startsMapEntry(p)) return "map";
    return "inline";
  }

  /** Whether the line from `p` is a `key: ...` entry rather than a scalar. */
  private startsMapEntry(p: number): boolean {
    const text = this.text;
    const c = text.charCodeAt(p);
    if (c === QUOTE || c === APOSTROPHE) {
      const close = c === QUOTE ? this.doubleQuoteEnd(p, true) : this.singleQuoteEnd(p);
      if (text.charCodeAt(close + 1) !== COLON) return false;
      // A key is one line.
      if (text.lastIndexOf("\n", close) > p) giveUp();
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

  /**
   * After a key whose `:` is at `colon`: "below" (the value starts on the next line, `pos` at
   * it) or "inline" (the value starts two characters on).
   */
  protected afterColon(colon: number): "below" | "inline" {
    const after = this.text.charCodeAt(colon + 1);
    if (after === NEWLINE) {
      this.pos = colon + 2;
      return "below";
    }
    if (after !== SPACE) giveUp();
    return "inline";
  }

  /** Where the tag at `p` ends. */
  protected tagEnd(p: number): number {
    const text = this.text;
    let end = p;
    while (end < text.length) {
      const c = text.charCodeAt(end);
      if (c === SPACE || c === NEWLINE) break;
      end++;
    }
    return end;
  }

  /** A scalar tag must be followed by a blank and a scalar. */
  protected checkScalarAfterTag(end: number): void {
    const text = this.text;
    if (text.charCodeAt(end) !== SPACE) giveUp();
    const c = text.charCodeAt(end + 1);
    if (c === 91 /* [ */ || c === 123 /* { */ || c === SPACE) giveUp();
  }

  // ------------------------------------------------------------ scalars

  /** A key scalar at `p`, which ends at its `:`. */
  protected keyText(p: number): ScalarText {
    const text = this.text;
    const c = text.charCodeAt(p);
    let scalar: ScalarText;
    if (c === QUOTE) {
      const end = this.doubleQuoteEnd(p) + 1;
      scalar = { style: "double", text: this.doubleQuotedValue(p, end), end };
    } else if (c === APOSTROPHE) {
      const end = this.singleQuoteEnd(p) + 1;
      scalar = { style: "single", text: text.slice(p + 1, end - 1).replaceAll("''", "'"), end };
    } else {
      this.checkPlainStart(p);
      const end = this.plainEnd(p, true);
      scalar = { style: "plain", text: text.slice(p, end), end };
    }
    if (scalar.end - p > MAX_KEY || text.charCodeAt(scalar.end) !== COLON) giveUp();
    return scalar;
  }

  /** An empty flow collection at `p`: "seq" for [], "map" for {}; nothing for anything else that is not flow. */
  protected emptyFlowAt(p: number): "seq" | "map" | undefined {
    const text = this.text;
    const c = text.charCodeAt(p);
    if (c !== 91 /* [ */ && c !== 123 /* { */) return undefined;
    if (text.charCodeAt(p + 1) !== (c === 91 ? 93 : 125)) giveUp();
    return c === 91 ? "seq" : "map";
  }

  /** A value scalar at `p`: on one line, or folded over lines indented deeper than `parentIndent`. */
  protected valueText(p: number, parentIndent: number): ScalarText {
    const text = this.text;
    const c = text.charCodeAt(p);
    if (c === QUOTE) {
      const end = this.doubleQuoteEnd(p, true) + 1;
      return { style: "double", text: this.doubleQuotedValue(p, end, parentIndent), end };
    }
    if (c === APOSTROPHE) {
      const end = this.singleQuoteEnd(p) + 1;
      return { style: "single", text: text.slice(p + 1, end - 1).replaceAll("''", "'"), end };
    }
    this.checkPlainStart(p);
    const end = this.plainEnd(p, false);
    const [source, folded] = this.plainContinuation(text.slice(p, end), end, parentIndent);
    return { style: "plain", text: source, end: folded };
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
        giveUp();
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
    if (PLAIN_START_REFUSED.has(c)) giveUp();
    if (c === DASH || c === 63 /* ? */ || c === COLON) {
      const next = text.charCodeAt(p + 1);
      if (next === SPACE || next === NEWLINE || next === TAB || p + 1 >= text.length) giveUp();
    }
    if (c === DASH && text.startsWith("---", p)) giveUp();
    if (c === 46 /* . */ && text.startsWith("...", p)) giveUp();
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
        giveUp();
      }
      if (c === TAB || c === CR || (c === HASH && text.charCodeAt(i - 1) === SPACE)) giveUp();
    }
    if (key !== (text.charCodeAt(i) === COLON)) giveUp();
    if (i === p || text.charCodeAt(i - 1) === SPACE) giveUp();
    return i;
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
    giveUp();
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
    giveUp();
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
        if (!/^[0-9a-fA-F]+$/.test(digits) || digits.length !== HEX_ESCAPE_LENGTH[e]) giveUp();
        const code = parseInt(digits, 16);
        if (code > 0x10ffff) giveUp();
        out += String.fromCodePoint(code);
        i += 1 + digits.length;
      } else {
        giveUp();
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
    if (c === TAB || c === CR) giveUp();
    if (c !== NEWLINE && q < close && q - p <= parentIndent) giveUp();
    if (q === close && q - p <= parentIndent) giveUp();
    return q;
  }
}
