// The speeds and frequencies that a page's movement and a route's steps choose among. XP has six
// of each and names them on its own scale; VX and VX Ace name six speeds by their ratio to the
// normal one and have five frequencies.
import type { EngineType } from "../../foundation/model";

export interface RateChoice {
  value: number;
  /** Catalogue key of the label. */
  labelKey: string;
}

const choices = (prefix: string, count: number): RateChoice[] =>
  Array.from({ length: count }, (_, i) => ({ value: i + 1, labelKey: `eventEditor.${prefix}${i + 1}` }));

const XP_SPEEDS = choices("xpMoveSpeed", 6);
const XP_FREQUENCIES = choices("xpMoveFreq", 6);
const VX_SPEEDS = choices("moveSpeed", 6);
const VX_FREQUENCIES = choices("moveFreq", 5);

export function speedChoices(engine: EngineType | undefined): RateChoice[] {
  return engine === "xp" ? XP_SPEEDS : VX_SPEEDS;
}

export function frequencyChoices(engine: EngineType | undefined): RateChoice[] {
  return engine === "xp" ? XP_FREQUENCIES : VX_FREQUENCIES;
}
