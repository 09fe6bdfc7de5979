// Reads a command list as the engines' interpreters walk it: which lines stand on their own,
// which continue the command above, which open, branch and close a block, which end a body, and
// what is out of place. One pass, any list (broken ones included), never throws.
//
//   checkCommandList(list, engineType)   → faults with their positions; empty when well-formed
//   analyzeCommandList(list, engineType) → roles, units and blocks, with the same faults
//
// A unit is what list operations move, copy and delete as one: a command with its continuation
// lines, or an opener with its whole block.
import type { EngineType } from "../../foundation/model/engineType";
import { isRecord } from "../../foundation/model/plainRecord";
import { lineCode, lineIndent, lineParameters } from "./commandLines";
import {
  BLOCK_RULES,
  STRUCTURAL_CODES,
  battleBranches,
  continuationCode,
  isContinuationCode,
  type BlockRule,
} from "./structureTables";

export type LineRole =
  /** A command standing on its own; it may open a block or carry continuation lines. */
  | "statement"
  /** A line continuing the command above it (401 after 101, 509 after 209, ...). */
  | "continuation"
  /** A block line that starts a further body: 411, 402, 403, 601, 602, 603. */
  | "branch"
  /** A block's closing line: 412, 404, 413, 604. */
  | "close"
  /** The code-0 line ending a body. */
  | "bodyEnd"
  /** The list's end command. */
  | "end"
  /** A line out of its place; the faults say why. */
  | "stray";

export type FaultKind =
  /** The list does not end with a code-0 line at indent 0 (index: the list's length). */
  | "noEndCommand"
  /** A code-0 line that ends no body. */
  | "strayEnd"
  /** A line deeper than its place allows. */
  | "strayIndent"
  /** A branch, closing or continuation line without the command it belongs to. */
  | "orphanLine"
  /** A body without its code-0 line (index: the line before which it should stand). */
  | "missingBodyEnd"
  /** An opener whose block has no closing line (index: the opener). */
  | "unclosedBlock"
  /** A battle that allows escape or defeat without its 601 ... 604 block (index: the 301). */
  | "missingBattleBranches"
  /** An item that is no command at all (null, a number): the interpreter stops on it. */
  | "notACommand";

export interface ListFault {
  readonly index: number;
  readonly kind: FaultKind;
}

export interface BlockInfo {
  readonly opener: number;
  readonly code: number;
  readonly indent: number;
  /** The lines that start a body: the opener itself for 111 and 112, then each branch line. */
  readonly headers: number[];
  /** The code-0 line ending each body, by header; -1 where the body has none. */
  readonly bodyEnds: number[];
  /** The closing line; -1 when missing. */
  close: number;
  /** The block's last line (its closing line when it has one). */
  last: number;
  /** Every body ended and the block closed. */
  wellFormed: boolean;
}

export interface ListAnalysis {
  readonly length: number;
  readonly codes: Float64Array;
  readonly indents: Int32Array;
  readonly roles: LineRole[];
  /** For every line, the first line of its unit: a statement itself, a continuation its command, a block line its opener. */
  readonly unitStart: Int32Array;
  /** For a statement, the last line of its unit; for any other line, the line itself. */
  readonly unitEnd: Int32Array;
  /** Blocks by their opener's position. */
  readonly blocks: ReadonlyMap<number, BlockInfo>;
  readonly faults: readonly ListFault[];
}

type Frame =
  | { kind: "top" }
  /** Inside a body of `block`, at `indent`. */
  | { kind: "body"; indent: number; block: OpenBlock }
  /** After a body (or right after the opener): the block's next line is due at its indent. */
  | { kind: "await"; block: OpenBlock };

interface OpenBlock extends BlockInfo {
  rule: BlockRule;
  /** The last branch taken, as an index into the rule's branches; -1 before any. */
  phase: number;
}

function acceptBranch(rule: BlockRule, phase: number, code: number): number | undefined {
  const start = phase >= 0 && rule.branches[phase].many ? phase : phase + 1;
  for (let q = start; q < rule.branches.length; q++) {
    if (rule.branches[q].code === code) return q;
    if (rule.branches[q].required) return undefined;
  }
  return undefined;
}

function canClose(rule: BlockRule, phase: number): boolean {
  for (let q = phase + 1; q < rule.branches.length; q++) if (rule.branches[q].required) return false;
  return true;
}

/** The structure of a list (either key form) as the interpreter of the engine reads it. */
export function analyzeCommandList(list: readonly unknown[], engineType?: EngineType | null): ListAnalysis {
  const n = Array.isArray(list) ? list.length : 0;
  const codes = new Float64Array(n);
  const indents = new Int32Array(n);
  for (let k = 0; k < n; k++) {
    codes[k] = lineCode(list[k]);
    indents[k] = lineIndent(list[k]);
  }
  const roles: LineRole[] = new Array<LineRole>(n).fill("stray");
  const unitStart = new Int32Array(n);
  const unitEnd = new Int32Array(n);
  for (let k = 0; k < n; k++) unitStart[k] = unitEnd[k] = k;
  const blocks = new Map<number, BlockInfo>();
  const faults: ListFault[] = [];
  const fault = (index: number, kind: FaultKind) => faults.push({ index, kind });

  const stack: Frame[] = [{ kind: "top" }];
  const finish = (block: OpenBlock, last: number) => {
    block.last = Math.max(block.opener, last);
    unitEnd[block.opener] = block.last;
  };
  const belongs = (k: number, block: OpenBlock, role: LineRole) => {
    roles[k] = role;
    unitStart[k] = block.opener;
  };

  for (let k = 0; k < n; k++) if (!isRecord(list[k])) fault(k, "notACommand");

  let k = 0;
  while (k < n) {
    const frame = stack[stack.length - 1];
    const code = codes[k];
    const d = indents[k];

    if (frame.kind === "await") {
      const block = frame.block;
      if (d === block.indent) {
        if (code === block.rule.close && canClose(block.rule, block.phase)) {
          belongs(k, block, "close");
          block.close = k;
          stack.pop();
          finish(block, k);
          k++;
          continue;
        }
        const phase = acceptBranch(block.rule, block.phase, code);
        if (phase !== undefined) {
          belongs(k, block, "branch");
          block.phase = phase;
          block.headers.push(k);
          block.bodyEnds.push(-1);
          stack[stack.length - 1] = { kind: "body", indent: d + 1, block };
          k++;
          continue;
        }
      }
      fault(block.opener, "unclosedBlock");
      block.wellFormed = false;
      stack.pop();
      finish(block, k - 1);
      continue;
    }

    const level = frame.kind === "top" ? 0 : frame.indent;
    if (d < level && frame.kind === "body") {
      fault(k, "missingBodyEnd");
      frame.block.wellFormed = false;
      stack[stack.length - 1] = { kind: "await", block: frame.block };
      continue;
    }
    if (d > level) {
      fault(k, "strayIndent");
      k++;
      continue;
    }
    if (code === 0) {
      if (frame.kind === "body") {
        belongs(k, frame.block, "bodyEnd");
        frame.block.bodyEnds[frame.block.bodyEnds.length - 1] = k;
        stack[stack.length - 1] = { kind: "await", block: frame.block };
      } else if (k === n - 1) {
        roles[k] = "end";
      } else {
        fault(k, "strayEnd");
      }
      k++;
      continue;
    }
    if (STRUCTURAL_CODES.has(code) || isContinuationCode(code, engineType)) {
      fault(k, "orphanLine");
      k++;
      continue;
    }

    roles[k] = "statement";
    const rule = BLOCK_RULES.get(code);
    const battleBlock = code === 301 && k + 1 < n && codes[k + 1] === 601 && indents[k + 1] === d;
    if (rule && (code !== 301 || battleBlock)) {
      const block: OpenBlock = {
        opener: k,
        code,
        indent: d,
        headers: [],
        bodyEnds: [],
        close: -1,
        last: k,
        wellFormed: true,
        rule,
        phase: -1,
      };
      blocks.set(k, block);
      if (rule.opensBody) {
        block.headers.push(k);
        block.bodyEnds.push(-1);
        stack.push({ kind: "body", indent: d + 1, block });
      } else {
        stack.push({ kind: "await", block });
      }
      k++;
      continue;
    }
    if (code === 301) {
      const { escape, lose } = battleBranches(lineParameters(list[k]), engineType);
      if (escape || lose) fault(k, "missingBattleBranches");
    }
    const follower = continuationCode(code, engineType);
    let end = k;
    if (follower !== undefined) {
      while (end + 1 < n && codes[end + 1] === follower && indents[end + 1] === d) {
        end++;
        roles[end] = "continuation";
        unitStart[end] = k;
      }
    }
    unitEnd[k] = end;
    k = end + 1;
  }

  // Blocks still open when the list ran out (it has no end command).
  for (let s = stack.length - 1; s > 0; s--) {
    const frame = stack[s];
    if (frame.kind === "top") continue;
    if (frame.kind === "body") fault(n, "missingBodyEnd");
    fault(frame.block.opener, "unclosedBlock");
    frame.block.wellFormed = false;
    finish(frame.block, n - 1);
  }
  if (n === 0 || roles[n - 1] !== "end") fault(n, "noEndCommand");
  faults.sort((a, b) => a.index - b.index);
  return { length: n, codes, indents, roles, unitStart, unitEnd, blocks, faults };
}

/** The faults of a list: empty when it is well-formed. */
export function checkCommandList(list: readonly unknown[], engineType?: EngineType | null): ListFault[] {
  return [...analyzeCommandList(list, engineType).faults];
}
