// The choices of the forms' drop-downs, by engine where the engines store different meanings.
import type { EngineType } from "../../foundation";

export interface OptionSpec {
  value: number;
  /** Catalogue key of the label. */
  label: string;
}

const list = (...labels: string[]): OptionSpec[] =>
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

export function scopeOptions(engine: EngineType): OptionSpec[] {
  if (engine === "xp") return XP_SCOPES;
  return engine === "vx" ? VX_SCOPES : VXACE_SCOPES;
}

export const OCCASION_OPTIONS = list("occasionAlways", "occasionBattle", "occasionMenu", "occasionNever");

const XP_PARAMETERS = list("paramNone", "paramMaxHp", "paramMaxSp", "paramStr", "paramDex", "paramAgi", "paramInt");
const VX_PARAMETERS = list("paramNone", "paramMaxHp", "paramMaxMp", "paramAtk", "paramDef", "paramSpi", "paramAgi");

export function parameterTypeOptions(engine: EngineType): OptionSpec[] {
  return engine === "xp" ? XP_PARAMETERS : VX_PARAMETERS;
}

const ARMOR_KINDS = list("armorShield", "armorHelmet", "armorBody", "armorAccessory");
// VX Ace numbers equipment types from the weapon: an armor's type is VX's kind plus one.
const ACE_ARMOR_KINDS = ARMOR_KINDS.map((option) => ({ ...option, value: option.value + 1 }));

export function armorKindOptions(engine: EngineType): OptionSpec[] {
  return engine === "vxace" ? ACE_ARMOR_KINDS : ARMOR_KINDS;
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

export function restrictionOptions(engine: EngineType): OptionSpec[] {
  if (engine === "xp") return XP_RESTRICTIONS;
  return engine === "vx" ? VX_RESTRICTIONS : VXACE_RESTRICTIONS;
}
