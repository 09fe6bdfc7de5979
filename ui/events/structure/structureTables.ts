// What the engines' interpreters expect around a command: the lines that continue it, and the
// branches and closing line of a block. A block's bodies sit one indent deeper than its lines and
// each ends with a code-0 line at the body's indent:
//
//   111 Conditional Branch   body  [411 Else  body]  412 End Branch
//   102 Show Choices         [402 When  body]...  [403 When Cancel  body]  404 End Choice
//   112 Loop                 body  413 Repeat Above
//   301 Battle Processing    601 If Win  body  [602 If Escape  body]  [603 If Lose  body]  604
//
// A battle that allows escape or defeat needs its 601 ... 604 block; one that allows neither may
// still carry it (the engines run it alike).
import type { EngineType } from "../../foundation/model";
import { shapeEngine, type ShapeEngine } from "../catalogue/parameterShapes";

export interface BranchRule {
  readonly code: number;
  /** May come several times in a row (one When per choice). */
  readonly many?: boolean;
  /** Must come before any later branch or the closing line. */
  readonly required?: boolean;
}

export interface BlockRule {
  readonly opener: number;
  /** The opener's own line starts the first body (111, 112); otherwise the branches do. */
  readonly opensBody: boolean;
  /** Lines at the opener's indent that each start a body, in the order they may come. */
  readonly branches: readonly BranchRule[];
  readonly close: number;
}

export const BLOCK_RULES: ReadonlyMap<number, BlockRule> = new Map<number, BlockRule>([
  [111, { opener: 111, opensBody: true, branches: [{ code: 411 }], close: 412 }],
  [102, { opener: 102, opensBody: false, branches: [{ code: 402, many: true }, { code: 403 }], close: 404 }],
  [112, { opener: 112, opensBody: true, branches: [], close: 413 }],
  [
    301,
    {
      opener: 301,
      opensBody: false,
      branches: [{ code: 601, required: true }, { code: 602 }, { code: 603 }],
      close: 604,
    },
  ],
]);

/** Every branch and closing line of a block: they never stand, move or go on their own. */
export const STRUCTURAL_CODES: ReadonlySet<number> = new Set(
  [...BLOCK_RULES.values()].flatMap((rule) => [...rule.branches.map((b) => b.code), rule.close]),
);

const XP_CONTINUATIONS: [number, number][] = [
  [101, 401],
  [108, 408],
  [209, 509],
  [302, 605],
  [355, 655],
];

// On XP, 105 is Button Input Processing and 205 Change Fog Tone: neither has further lines.
const VX_CONTINUATIONS: [number, number][] = [...XP_CONTINUATIONS, [105, 405], [205, 505]].sort(
  (a, b) => a[0] - b[0],
) as [number, number][];

/** Command code → the code of the lines that continue it, at its indent, per engine. */
const CONTINUATION_LINES: Readonly<Record<ShapeEngine, ReadonlyMap<number, number>>> = {
  xp: new Map(XP_CONTINUATIONS),
  vx: new Map(VX_CONTINUATIONS),
  vxace: new Map(VX_CONTINUATIONS),
};

/** The route steps written after a Set Movement Route command; they follow its route. */
export const ROUTE_LINE_CODES: ReadonlySet<number> = new Set([505, 509]);

export function continuationCode(code: number, engineType?: EngineType | null): number | undefined {
  return CONTINUATION_LINES[shapeEngine(engineType)].get(code);
}

const CONTINUATION_CODE_SETS: Readonly<Record<ShapeEngine, ReadonlySet<number>>> = {
  xp: new Set(CONTINUATION_LINES.xp.values()),
  vx: new Set(CONTINUATION_LINES.vx.values()),
  vxace: new Set(CONTINUATION_LINES.vxace.values()),
};

export function isContinuationCode(code: number, engineType?: EngineType | null): boolean {
  return CONTINUATION_CODE_SETS[shapeEngine(engineType)].has(code);
}

/** Set Movement Route on this engine: 209, and 205 except on XP. */
export function isRouteCommand(code: number, engineType?: EngineType | null): boolean {
  return code === 209 || (code === 205 && shapeEngine(engineType) !== "xp");
}

// Ruby's truth: everything but nil and false.
function truthy(value: unknown): boolean {
  return value !== undefined && value !== null && value !== false;
}

/** Whether a Battle Processing command allows escape or defeat (XP reads them at 1 and 2, the others at 2 and 3). */
export function battleBranches(
  params: readonly unknown[],
  engineType?: EngineType | null,
): { escape: boolean; lose: boolean } {
  const at = shapeEngine(engineType) === "xp" ? 1 : 2;
  return { escape: truthy(params[at]), lose: truthy(params[at + 1]) };
}
