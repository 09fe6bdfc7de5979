// The engines' short names, as messages name a project's engine.
import type { EngineType } from "../../../foundation/model";

const NAMES: Record<EngineType, string> = { xp: "XP", vx: "VX", vxace: "VX Ace", unknown: "unknown" };

export function engineName(engine: EngineType): string {
  return NAMES[engine] ?? String(engine);
}
