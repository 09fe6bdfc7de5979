// The choices of the forms' drop-downs, by engine where the engines store different meanings.
import type { EngineType } from "../../foundation/model";
import type { GameTypeNames } from "./typeNames";

export interface LabelledOption {
  value: number;
  /** Catalogue key of the label. */
  label: string;
}

interface NamedOption {
  value: number;
  /** A name the game itself gives, shown as it is. */
  text: string;
}

export type OptionSpec = LabelledOption | NamedOption;

/** What a choice's options come from: the engine, and the game's own names. */
export type OptionsOf = (engine: EngineType, names: GameTypeNames) => OptionSpec[];

const list = (...labels: string[]): LabelledOption[] =>
  labels.map((label, value) => ({ value, label: `database.${label}` }));

const XP_SCOPES = list(
  "scopeNone",
  "scopeOneEnemy",
  "scopeAllEnemies",
  "scopeOneAlly",
  "scopeAllAllies",
  "scopeOneAllyDead",
  "scopeAllAlliesDead",
  "scopeTheUser",
);

const ALLY_SCOPES = ["scopeOneAlly", "scopeAllAllies", "scopeOneAllyDead", "scopeAllAlliesDead", "scopeTheUser"];

// VX: 3 hits one enemy twice, 4 to 6 pick one to three random enemies.
const VX_SCOPES = list(
  "scopeNone",
  "scopeOneEnemy",
  "scopeAllEnemies",
  "scopeOneEnemyDual",
  "scopeRandomEnemy",
  "scopeTwoRandomEnemies",
  "scopeThreeRandomEnemies",
  ...ALLY_SCOPES,
);

// VX Ace: 3 to 6 pick one to four random enemies.
const VXACE_SCOPES = list(
  "scopeNone",
  "scopeOneEnemy",
  "scopeAllEnemies",
  "scopeRandomEnemy",
  "scopeTwoRandomEnemies",
  "scopeThreeRandomEnemies",
  "scopeFourRandomEnemies",
  ...ALLY_SCOPES,
);

export function scopeOptions(engine: EngineType): LabelledOption[] {
  if (engine === "xp") return XP_SCOPES;
  return engine === "vx" ? VX_SCOPES : VXACE_SCOPES;
}

export const OCCASION_OPTIONS = list("occasionAlways", "occasionBattle", "occasionMenu", "occasionNever");

const XP_PARAMETERS = list("paramNone", "paramMaxHp", "paramMaxSp", "paramStr", "paramDex", "paramAgi", "paramInt");
const VX_PARAMETERS = list("paramNone", "paramMaxHp", "paramMaxMp", "paramAtk", "paramDef", "paramSpi", "paramAgi");

export function parameterTypeOptions(engine: EngineType): LabelledOption[] {
  return engine === "xp" ? XP_PARAMETERS : VX_PARAMETERS;
}

const ARMOR_KINDS = list("armorShield", "armorHelmet", "armorBody", "armorAccessory");

/**
 * A type chosen among the game's names: 0 "None" (real games' items hold it), then each named id.
 * An id whose name is empty is shown by its number.
 */
function typeOptions(names: readonly string[]): OptionSpec[] {
  const named = names.slice(1).map((name, offset) => {
    const value = offset + 1;
    return { value, text: typeof name === "string" && name !== "" ? name : `#${value}` };
  });
  return [{ value: 0, label: "database.typeNone" }, ...named];
}

/** XP and VX: the armor's kind; VX Ace: its armor type among the game's. */
export function armorKindOptions(engine: EngineType, names: GameTypeNames): OptionSpec[] {
  return engine === "vxace" ? typeOptions(names.armorTypes) : ARMOR_KINDS;
}

export function weaponTypeOptions(_engine: EngineType, names: GameTypeNames): OptionSpec[] {
  return typeOptions(names.weaponTypes);
}

/**
 * VX Ace's equipment slot of an armor, 1 shield to 4 accessory, by the game's terms; where the
 * game names none, by VX's four kinds.
 */
export function equipSlotOptions(_engine: EngineType, names: GameTypeNames): OptionSpec[] {
  return ARMOR_KINDS.map(({ value: kind, label }) => {
    const value = kind + 1;
    const text = names.equipTypes[value];
    return typeof text === "string" && text !== "" ? { value, text } : { value, label };
  });
}

export const CLASS_POSITION_OPTIONS = list("classPosFront", "classPosMiddle", "classPosRear");

// The stored numbers mean different restrictions on XP and VX than on VX Ace.
const XP_RESTRICTIONS = list(
  "stateRestNone",
  "stateRestNoSkills",
  "stateRestAlwaysAttackEnemies",
  "stateRestAlwaysAttackAllies",
  "stateRestCannotMove",
);
const VX_RESTRICTIONS = [...XP_RESTRICTIONS, { value: 5, label: "database.stateRestCannotMoveOrEvade" }];
const VXACE_RESTRICTIONS = list(
  "stateRestNone",
  "stateRestAttackEnemy",
  "stateRestAttackAnyone",
  "stateRestAttackAlly",
  "stateRestCannotMove",
);

export function restrictionOptions(engine: EngineType): LabelledOption[] {
  if (engine === "xp") return XP_RESTRICTIONS;
  return engine === "vx" ? VX_RESTRICTIONS : VXACE_RESTRICTIONS;
}
