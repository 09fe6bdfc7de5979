// Which lines a fold toggle hides: an opener's whole block, a branch's body, or else the run of
// deeper lines under a line. An opener's block ends at the first later line with its closing code
// at its indent, whatever other lines stand at that indent before it; a shallower line ends the
// search. All ranges come from a few passes: for each line, the next line that is not deeper (a
// stack by indent), and along those jumps the first closing line at each indent.
import { lineCode, lineIndent } from "./commandLines";

// The line that closes each opener's block, at the opener's indent.
const CLOSING: ReadonlyMap<number, number> = new Map([
  [111, 412],
  [411, 412],
  [112, 413],
  [102, 404],
]);
const CHOICE_LINES = new Set([402, 403, 404]);

// Lines a folded badge does not count: ends and closing lines.
const UNCOUNTED = new Set([0, 404, 412, 413, 604]);

interface Lines {
  codes: Float64Array;
  indents: Int32Array;
}

function readLines(list: readonly unknown[]): Lines {
  const n = list.length;
  const codes = new Float64Array(n);
  const indents = new Int32Array(n);
  for (let k = 0; k < n; k++) {
    codes[k] = lineCode(list[k]);
    indents[k] = lineIndent(list[k]);
  }
  return { codes, indents };
}

/** For each line, the first later line whose indent is not deeper; the length when none. */
function nextNotDeeper(indents: Int32Array): Int32Array {
  const n = indents.length;
  const next = new Int32Array(n);
  const stack = new Int32Array(n);
  let top = 0;
  for (let k = n - 1; k >= 0; k--) {
    while (top > 0 && indents[stack[top - 1]] > indents[k]) top--;
    next[k] = top > 0 ? stack[top - 1] : n;
    stack[top++] = k;
  }
  return next;
}

/**
 * For each line, the first later line at its indent, before any shallower one, that `closes`
 * accepts; -1 when there is none. Lines at one indent follow each other along `next`, so one
 * pass from the end finds them all.
 */
function firstSibling(lines: Lines, next: Int32Array, closes: (code: number) => boolean): Int32Array {
  const { codes, indents } = lines;
  const n = codes.length;
  const found = new Int32Array(n).fill(-1);
  for (let k = n - 1; k >= 0; k--) {
    const j = next[k];
    if (j >= n || indents[j] !== indents[k]) continue;
    found[k] = closes(codes[j]) ? j : found[j];
  }
  return found;
}

// The closing line found for each line: by closing code, and the next When, When Cancel or End Choice.
interface Closing {
  byCode: ReadonlyMap<number, Int32Array>;
  choice: Int32Array;
}

function foldEnd(k: number, { codes, indents }: Lines, next: Int32Array, closing: Closing): number {
  const n = codes.length;
  const code = codes[k];
  if (code === 0) return -1;
  if (code === 402 || code === 403) {
    const j = closing.choice[k];
    if (j >= 0) return j - 1 > k ? j - 1 : -1;
  } else {
    const close = CLOSING.get(code);
    const j = close === undefined ? -1 : closing.byCode.get(close)![k];
    if (j >= 0) return j;
  }
  return k + 1 < n && indents[k + 1] > indents[k] ? next[k] - 1 : -1;
}

/** The last line of the block each line opens; -1 where a line opens none. */
export function foldRanges(list: readonly unknown[]): Int32Array {
  const lines = readLines(list);
  const next = nextNotDeeper(lines.indents);
  const closing: Closing = {
    byCode: new Map(
      [...new Set(CLOSING.values())].map((close) => [close, firstSibling(lines, next, (c) => c === close)]),
    ),
    choice: firstSibling(lines, next, (c) => CHOICE_LINES.has(c)),
  };
  const ends = new Int32Array(list.length);
  for (let k = 0; k < list.length; k++) ends[k] = foldEnd(k, lines, next, closing);
  return ends;
}

/** The last line of the block that the line at `index` opens, or nothing. */
export function findFoldRange(list: readonly unknown[], index: number): { endIndex: number } | undefined {
  if (!Number.isInteger(index) || index < 0 || index >= list.length || list[index] == null) return undefined;
  const end = foldRanges(list)[index];
  return end >= 0 ? { endIndex: end } : undefined;
}

/** The real commands among lines start+1 … end: ends and closing lines do not count. */
export function countFoldedCommands(list: readonly unknown[], start: number, end: number): number {
  if (!(start >= 0 && end < list.length && end > start)) return 0;
  let count = 0;
  for (let k = start + 1; k <= end; k++) if (!UNCOUNTED.has(lineCode(list[k]))) count++;
  return count;
}
