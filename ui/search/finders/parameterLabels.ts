// The fixed English labels shown beside parameter positions in the search's condition and
// replacement rows.
//
//   parameterLabel(code, index, engineType?) → label, or undefined for a position without one
import type { EngineType } from "../../foundation/model";
import { searchEngineOf } from "../indexing/searchIndex";

const AUDIO = (name: string) => [`${name} Audio`];
const ITEM = ["Item/Weapon ID", "Op", "Type", "Count"];

const LABELS: Readonly<Record<number, readonly string[]>> = {
  101: ["Face Name", "Face Index", "Background", "Position"],
  401: ["Text Line"],
  102: ["Choices", "Cancel Type"],
  103: ["Variable ID", "Digits"],
  111: ["Type", "ID / Target", "Compare / Value"],
  117: ["Common Event ID"],
  118: ["Label Name"],
  119: ["Label Name"],
  121: ["Start Switch", "End Switch", "State (0=ON, 1=OFF)"],
  122: ["Start Var", "End Var", "Operation", "Operand Type", "Operand Value"],
  123: ["Channel (A..D)", "State (0=ON, 1=OFF)"],
  125: ["Operation", "Type", "Gold Amount"],
  126: ITEM,
  127: ITEM,
  128: ITEM,
  201: ["Direct/Var", "Map ID", "X", "Y", "Direction"],
  230: ["Frames"],
  241: AUDIO("BGM"),
  245: AUDIO("BGS"),
  249: AUDIO("ME"),
  250: AUDIO("SE"),
  355: ["Script"],
  655: ["Script"],
};

// XP's Show Text holds its first line of dialogue, with no face.
const XP_LABELS: Readonly<Record<number, readonly string[]>> = { ...LABELS, 101: ["Text Line"] };

export function parameterLabel(code: number, index: number, engineType?: EngineType): string | undefined {
  const labels = searchEngineOf(engineType) === "xp" ? XP_LABELS : LABELS;
  return Object.hasOwn(labels, code) ? labels[code][index] : undefined;
}
