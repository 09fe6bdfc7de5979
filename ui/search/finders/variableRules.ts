// Where each event command names a variable, per engine. XP numbers several commands differently
// (202 is Set Event Location, 203 Scroll Map) and, like VX, lays out Change HP/SP without the
// actor operand VX Ace has. All comparisons are strict: a number never equals its text.
import type { SearchEngine } from "../indexing/searchIndex";

type VariableTest = (p: readonly unknown[], v: number) => boolean;

const isVariable = (operandType: unknown, operand: unknown, v: number) => operandType === 1 && operand === v;
const oneOf = (v: number, ...values: unknown[]) => values.includes(v);

function inRange(p: readonly unknown[], v: number): boolean {
  const [low, high] = p;
  return typeof low === "number" && typeof high === "number" && low <= v && v <= high;
}

const SHARED: Readonly<Record<number, VariableTest>> = {
  122: (p, v) => inRange(p, v) || isVariable(p[3], p[4], v),
  111: (p, v) => p[0] === 1 && (p[1] === v || isVariable(p[2], p[3], v)),
  103: (p, v) => p[0] === v,
  201: (p, v) => p[0] === 1 && oneOf(v, p[1], p[2], p[3]),
  125: (p, v) => isVariable(p[1], p[2], v),
  126: (p, v) => isVariable(p[2], p[3], v),
  127: (p, v) => isVariable(p[2], p[3], v),
  128: (p, v) => isVariable(p[2], p[3], v),
  231: (p, v) => p[3] === 1 && oneOf(v, p[4], p[5]),
  232: (p, v) => p[3] === 1 && oneOf(v, p[4], p[5]),
};

// Change HP / Change SP or MP: actor, operation, operand type, operand.
const actorFirst: VariableTest = (p, v) => isVariable(p[2], p[3], v);
// VX Ace: actor designation and actor (or its variable), operation, operand type, operand.
const actorDesignated: VariableTest = (p, v) => isVariable(p[0], p[1], v) || isVariable(p[3], p[4], v);

const RULES: Readonly<Record<SearchEngine, Readonly<Record<number, VariableTest>>>> = {
  xp: {
    ...SHARED,
    // Set Event Location: event, designation, x, y, direction.
    202: (p, v) => p[1] === 1 && oneOf(v, p[2], p[3]),
    311: actorFirst,
    312: actorFirst,
  },
  vx: {
    ...SHARED,
    // Set Vehicle Location: vehicle, designation, map, x, y.
    202: (p, v) => p[1] === 1 && oneOf(v, p[2], p[3], p[4]),
    // Set Event Location: event, designation, x, y, direction.
    203: (p, v) => p[1] === 1 && oneOf(v, p[2], p[3]),
    311: actorFirst,
    312: actorFirst,
  },
  vxace: {
    ...SHARED,
    202: (p, v) => p[1] === 1 && oneOf(v, p[2], p[3], p[4]),
    203: (p, v) => p[1] === 1 && oneOf(v, p[2], p[3]),
    311: actorDesignated,
    312: actorDesignated,
  },
};

export function variableTest(engine: SearchEngine, code: unknown): VariableTest | undefined {
  return typeof code === "number" ? RULES[engine][code] : undefined;
}

/** The codes of the commands that can name a variable. */
export function variableCodes(engine: SearchEngine): number[] {
  return Object.keys(RULES[engine]).map(Number);
}
