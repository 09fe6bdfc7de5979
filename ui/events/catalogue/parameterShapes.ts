// What each engine's interpreter reads from a command's parameters, position by position, with the
// value a newly inserted command starts with. Values are plain: the class of an object (sound,
// route, step, tone, colour) and VX Ace's weather Symbol come from the engine tag table on writing.
import type { EngineType } from "../../foundation/model";
import type { YamlPlain } from "../../foundation/yaml";

export type PlainValue = YamlPlain;

export type ParameterKind =
  | "int"
  | "bool"
  | "text"
  | "texts"
  /** A Ruby Symbol, held as its text. */
  | "symbol"
  | "bgm"
  | "bgs"
  | "me"
  | "se"
  | "tone"
  | "color"
  | "moveRoute"
  | "moveCommand"
  /** Written by the engine's editor but never read. */
  | "unused";

export interface ParameterSlot {
  readonly position: number;
  readonly kind: ParameterKind;
  readonly default: PlainValue;
}

export type ShapeEngine = "xp" | "vx" | "vxace";
export type ParameterShapeTable = ReadonlyMap<number, readonly ParameterSlot[]>;

type Slot = Omit<ParameterSlot, "position">;

const int = (value: number): Slot => ({ kind: "int", default: value });
const ints = (...values: number[]): Slot[] => values.map(int);
const bool = (value: boolean): Slot => ({ kind: "bool", default: value });
const text = (value: string): Slot => ({ kind: "text", default: value });
const sound = (kind: "bgm" | "bgs" | "me" | "se", name: string, volume: number): Slot => ({
  kind,
  default: { name, volume, pitch: 100 },
});
const tone = (): Slot => ({ kind: "tone", default: { r: 0, g: 0, b: 0, a: 0 } });
const color = (): Slot => ({ kind: "color", default: { red: 255, green: 255, blue: 255, alpha: 170 } });
const routeEnd = { code: 0, parameters: [] };
const xpRoute = (): Slot => ({ kind: "moveRoute", default: { repeat: false, skippable: false, list: [routeEnd] } });
const vxRoute = (): Slot => ({
  kind: "moveRoute",
  default: { repeat: false, skippable: false, wait: true, list: [routeEnd] },
});
const step = (): Slot => ({ kind: "moveCommand", default: routeEnd });

const SCRIPT_DEFAULT = '# Ruby script\nputs "Executed"';

type Rows = [code: number, slots: Slot[]][];

// Read the same way by every engine.
const SHARED_ROWS: Rows = [
  [0, []],
  [102, [{ kind: "texts", default: ["Yes", "No"] }, int(1)]],
  [103, ints(1, 2)],
  [106, ints(60)],
  [108, [text("")]],
  [111, ints(0, 1, 0)],
  [112, []],
  [113, []],
  [115, []],
  [116, []],
  [117, ints(1)],
  [118, [text("label1")]],
  [119, [text("label1")]],
  [121, ints(1, 1, 0)],
  [122, ints(1, 1, 0, 0, 0)],
  [123, [text("A"), int(0)]],
  [124, ints(0, 60)],
  [125, ints(0, 0, 100)],
  [126, ints(1, 0, 0, 1)],
  [129, ints(1, 0, 0)],
  [131, [text("")]],
  [132, [sound("bgm", "", 100)]],
  [133, [sound("me", "", 100)]],
  [134, ints(0)],
  [135, ints(0)],
  [136, ints(0)],
  [207, ints(0, 1)],
  [208, ints(0)],
  [210, []],
  [211, ints(0)],
  [214, []],
  [221, []],
  [230, ints(60)],
  [231, [int(1), text(""), ...ints(0, 0, 0, 0, 100, 100, 255, 0)]],
  [233, ints(1, 10)],
  [235, ints(1)],
  [241, [sound("bgm", "Theme1", 100)]],
  [242, ints(10)],
  [243, []],
  [244, []],
  [245, [sound("bgs", "", 80)]],
  [246, ints(10)],
  [247, []],
  [248, []],
  [249, [sound("me", "", 100)]],
  [250, [sound("se", "Decision1", 80)]],
  [251, []],
  [303, ints(1, 8)],
  [319, ints(1, 0, 0)],
  [320, [int(1), text("")]],
  [321, ints(1, 1)],
  [322, [int(1), text(""), int(0), text(""), int(0)]],
  [331, [...ints(-1, 0, 0, 1), bool(false)]],
  [332, ints(-1, 0, 0, 1)],
  [333, ints(-1, 0, 1)],
  [334, ints(-1)],
  [335, ints(0)],
  [336, ints(0, 1)],
  [338, ints(0, 0, 0, 0)],
  [340, []],
  [351, []],
  [352, []],
  [353, []],
  [354, []],
  [355, [text(SCRIPT_DEFAULT)]],
  [401, [text("Hello!")]],
  [402, [int(0), text("Yes")]],
  [403, []],
  [404, []],
  [405, [text("")]],
  [408, [text("")]],
  [411, []],
  [412, []],
  [413, []],
  [505, [step()]],
  [509, [step()]],
  [601, []],
  [602, []],
  [603, []],
  [604, []],
  [655, [text("")]],
];

// XP and VX read these alike.
const OLDER_ROWS: Rows = [
  [302, ints(0, 1)],
  [605, ints(0, 1)],
  [311, [...ints(0, 0, 0, 1), bool(false)]],
  [312, ints(0, 0, 0, 1)],
  [313, ints(0, 0, 1)],
  [314, ints(1)],
  [317, ints(1, 0, 0, 0, 1)],
  [318, ints(1, 0, 1)],
  [339, ints(0, 0, 0, 0, -1, 0)],
];

// Designation, map, x, y, direction, fade; VX's Transfer Player has no fade.
const TRANSFER = ints(0, 1, 10, 10, 2, 0);

const XP_ROWS: Rows = [
  [101, [text("")]],
  [104, ints(2, 0)],
  [105, ints(1)],
  [127, ints(1, 0, 0, 1)],
  [128, ints(1, 0, 0, 1)],
  [201, TRANSFER],
  // Event, designation, x, y, direction.
  [202, ints(0, 0, 0, 0, 0)],
  // Direction, distance, speed.
  [203, ints(2, 4, 4)],
  // Panorama, fog or battleback settings: kind, name, hue.
  [204, [int(0), text(""), int(0)]],
  [205, [tone(), int(60)]],
  [206, ints(255, 60)],
  [209, [int(0), xpRoute()]],
  [222, [text("")]],
  [223, [tone(), int(60)]],
  [224, [color(), int(8)]],
  [225, ints(5, 5, 20)],
  // Number, duration, origin, designation, x, y, zoom x, zoom y, opacity, blend.
  [232, ints(1, 20, 0, 0, 0, 0, 100, 100, 255, 0)],
  [234, [int(1), tone(), int(20)]],
  [236, ints(0, 5, 20)],
  [301, [int(1), bool(false), bool(false)]],
  [315, ints(0, 0, 0, 1)],
  [316, ints(1, 0, 0, 1)],
  // Battler kind, index, animation.
  [337, ints(0, 0, 1)],
];

// Codes whose shape VX and VX Ace share.
const VX_FAMILY_ROWS: Rows = [
  [101, [text(""), ...ints(0, 0, 2)]],
  [104, ints(1)],
  [105, [int(2), bool(false)]],
  [127, [...ints(1, 0, 0, 1), bool(false)]],
  [128, [...ints(1, 0, 0, 1), bool(false)]],
  // Vehicle, designation, map, x, y.
  [202, ints(0, 0, 1, 0, 0)],
  // Event, designation, x, y, direction.
  [203, ints(0, 0, 0, 0, 0)],
  // Direction, distance, speed.
  [204, ints(2, 4, 4)],
  [205, [int(0), vxRoute()]],
  [206, []],
  [209, [int(0), vxRoute()]],
  [222, []],
  [223, [tone(), int(60), bool(true)]],
  [224, [color(), int(8), bool(true)]],
  [225, [...ints(5, 5, 60), bool(true)]],
  // Number, unused name, origin, designation, x, y, zoom x, zoom y, opacity, blend, duration, wait.
  [232, [int(1), { kind: "unused", default: null }, ...ints(0, 0, 0, 0, 100, 100, 255, 0, 60), bool(true)]],
  [234, [int(1), tone(), int(60), bool(true)]],
  [301, [...ints(0, 1), bool(false), bool(false)]],
  [337, ints(0, 1)],
];

const VX_ROWS: Rows = [
  [201, TRANSFER.slice(0, 5)],
  [212, ints(0, 1)],
  [213, ints(0, 1)],
  [236, [...ints(0, 5, 60), bool(true)]],
  [315, [...ints(0, 0, 0, 1), bool(false)]],
  [316, [...ints(1, 0, 0, 1), bool(false)]],
];

// VX Ace names the actor of 311-318 by a fixed id or a variable first, and adds waits and prices.
const VXACE_ROWS: Rows = [
  [201, TRANSFER],
  [212, [...ints(0, 1), bool(false)]],
  [213, [...ints(0, 1), bool(false)]],
  [236, [{ kind: "symbol", default: "none" }, ...ints(5, 60), bool(true)]],
  // Goods kind, id, price kind, price, purchase only.
  [302, [...ints(0, 1, 0, 0), bool(false)]],
  [605, ints(0, 1, 0, 0)],
  [311, [...ints(0, 0, 0, 0, 1), bool(false)]],
  [312, ints(0, 0, 0, 0, 1)],
  [313, ints(0, 0, 0, 1)],
  [314, ints(0, 1)],
  [315, [...ints(0, 0, 0, 0, 1), bool(false)]],
  [316, [...ints(0, 1, 0, 0, 1), bool(false)]],
  [317, ints(0, 1, 0, 0, 0, 1)],
  [318, ints(0, 1, 0, 1)],
  // Battler kind, index, skill, target.
  [339, ints(0, 0, 1, -1)],
];

function deepFreeze(value: PlainValue): PlainValue {
  if (value !== null && typeof value === "object") {
    for (const item of Object.values(value)) deepFreeze(item);
    Object.freeze(value);
  }
  return value;
}

function table(...groups: Rows[]): ParameterShapeTable {
  const rows = new Map<number, readonly ParameterSlot[]>();
  for (const group of groups) {
    for (const [code, slots] of group) {
      const frozen = slots.map((slot, position) =>
        Object.freeze({ position, kind: slot.kind, default: deepFreeze(copyPlain(slot.default)) }),
      );
      rows.set(code, Object.freeze(frozen));
    }
  }
  return new Map([...rows].sort(([a], [b]) => a - b));
}

const PARAMETER_SHAPES: Readonly<Record<ShapeEngine, ParameterShapeTable>> = {
  xp: table(SHARED_ROWS, OLDER_ROWS, XP_ROWS),
  vx: table(SHARED_ROWS, OLDER_ROWS, VX_FAMILY_ROWS, VX_ROWS),
  vxace: table(SHARED_ROWS, VX_FAMILY_ROWS, VXACE_ROWS),
};

/** The table an engine type reads by: an unknown engine (or none) is taken for VX Ace. */
export function shapeEngine(engineType?: EngineType | null): ShapeEngine {
  return engineType === "xp" || engineType === "vx" ? engineType : "vxace";
}

/** The parameter shape of a code on an engine; empty for a code the engine has no row for. */
export function commandParameterShape(code: number, engineType?: EngineType | null): readonly ParameterSlot[] {
  return PARAMETER_SHAPES[shapeEngine(engineType)].get(code) ?? [];
}

function copyPlain(value: PlainValue): PlainValue {
  if (Array.isArray(value)) return value.map(copyPlain);
  if (value !== null && typeof value === "object") {
    return Object.fromEntries(Object.entries(value).map(([key, item]) => [key, copyPlain(item)]));
  }
  return value;
}

/** The parameters a newly inserted command starts with: a new list on every call. */
export function defaultCommandParameters(code: number, engineType?: EngineType | null): PlainValue[] {
  return commandParameterShape(code, engineType).map((slot) => copyPlain(slot.default));
}
