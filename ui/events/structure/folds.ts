// Which lines a fold toggle hides: an opener's whole block, a branch's body, or else the run of
// deeper lines under a line. All ranges come from one pass: for each line, the next line that is
// not deeper (a stack by indent), and block lines are matched along those jumps.
import { lineCode, lineIndent } from "./commandLines";

// Closing code and the lines a block may hold at its own indent before it.
const MATCHED: ReadonlyMap<number, { close: number; between: readonly number[] }> = new Map([
  [111, { close: 412, between: [411] }],
  [411, { close: 412, between: [] }],
  [112, { close: 413, between: [] }],
  [102, { close: 404, between: [402, 403] }],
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

function foldEnd(k: number, { codes, indents }: Lines, next: Int32Array): number {
  const n = codes.length;
  const code = codes[k];
  const d = indents[k];
  if (code === 0) return -1;
  if (code === 402 || code === 403) {
    const j = next[k];
    if (j < n && indents[j] === d && CHOICE_LINES.has(codes[j])) return j - 1 > k ? j - 1 : -1;
  } else {
    const rule = MATCHED.get(code);
    if (rule) {
      let j = next[k];
      while (j < n && indents[j] === d && rule.between.includes(codes[j])) j = next[j];
      if (j < n && indents[j] === d && codes[j] === rule.close) return j;
    }
  }
  return k + 1 < n && indents[k + 1] > d ? next[k] - 1 : -1;
}

/** The last line of the block each line opens; -1 where a line opens none. */
export function foldRanges(list: readonly unknown[]): Int32Array {
  const lines = readLines(list);
  const next = nextNotDeeper(lines.indents);
  const ends = new Int32Array(list.length);
  for (let k = 0; k < list.length; k++) ends[k] = foldEnd(k, lines, next);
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
