// The names a VX Ace game gives its types in System.yaml, for the forms' choices among them.
import { isRecord } from "../../foundation/model";

/**
 * Each list indexed by id: `armor_types`, `weapon_types`, and the equipment types of
 * `terms.etypes` (0 the weapon, 1 to 4 the armors' slots).
 */
export interface GameTypeNames {
  armorTypes: readonly string[];
  weaponTypes: readonly string[];
  equipTypes: readonly string[];
}

export const NO_TYPE_NAMES: GameTypeNames = { armorTypes: [], weaponTypes: [], equipTypes: [] };

/** A stored list of names: its texts, and an empty name for whatever entry holds none. */
function names(value: unknown): string[] {
  return Array.isArray(value) ? value.map((entry) => (typeof entry === "string" ? entry : "")) : [];
}

/** The type names of System.yaml's plain value; lists it lacks are empty. */
export function typeNamesOf(system: unknown): GameTypeNames {
  if (!isRecord(system)) return NO_TYPE_NAMES;
  return {
    armorTypes: names(system.armor_types),
    weaponTypes: names(system.weapon_types),
    equipTypes: names(isRecord(system.terms) ? system.terms.etypes : undefined),
  };
}
