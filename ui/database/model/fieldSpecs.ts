// The declarative shape of a form: sections of fields over item keys, with engine variants.
import type { EngineType } from "../../foundation/model";
import type { OptionsOf } from "./options";

/** "xp" for the XP data classes, "vx" for every other engine. */
export type EngineSide = "xp" | "vx";

export function engineSide(engine: EngineType): EngineSide {
  return engine === "xp" ? "xp" : "vx";
}

/** One value for both engines, or one per engine side. */
export type PerSide<T> = T | { xp: T; vx: T };

export function onSide<T>(value: PerSide<T>, side: EngineSide): T {
  return typeof value === "object" && value !== null && "xp" in value && "vx" in value ? value[side] : (value as T);
}

/**
 * Where a field's value stands in the item: a key, or one entry of the list under a key (VX Ace
 * keeps an item's stats in `params` and an actor's equipment in `equips`).
 */
export interface KeyPath {
  key: string;
  index?: number;
}

/** A field's place on VX Ace, where the engine stores the same value under another key. */
export type AcePlace = KeyPath & {
  /** The default there, when it differs from the VX one. */
  def?: number;
};

interface FieldBase {
  key: PerSide<string>;
  /** Catalogue key of the label. */
  label: PerSide<string>;
  /** Shown on one engine side only; "vxace" on VX Ace only. */
  side?: EngineSide | "vxace";
  /** On VX Ace the field reads and writes this place instead of its VX key. */
  ace?: AcePlace;
}

export type FieldSpec =
  | (FieldBase & { kind: "number"; min: number; max: number; def: number; unit?: "%" | "°" })
  | (FieldBase & { kind: "toggle" })
  | (FieldBase & { kind: "select"; options: OptionsOf; def: number })
  | (FieldBase & { kind: "text"; placeholder?: string })
  | (FieldBase & { kind: "asset"; assetType: "battler" | "face" })
  // An actor's sprite sheet with its character index.
  | (FieldBase & { kind: "character" })
  // An actor's sprite index: VX, and only for sheets of eight characters.
  | (FieldBase & { kind: "characterIndex"; min: number; max: number; def: number });

export interface SectionSpec {
  /** Catalogue key of the title. */
  title: string;
  fields: FieldSpec[];
  side?: EngineSide;
}

type NumberOptions = { unit?: "%" | "°"; side?: EngineSide | "vxace"; ace?: AcePlace };

export function num(
  key: PerSide<string>,
  label: PerSide<string>,
  min: number,
  max: number,
  def: number,
  options: NumberOptions = {},
): FieldSpec {
  return { kind: "number", key, label: labelKey(label), min, max, def, ...options };
}

export function toggle(key: string, label: string, side?: EngineSide, ace?: AcePlace): FieldSpec {
  return { kind: "toggle", key, label: labelKey(label), side, ace };
}

type SelectOptions = { side?: EngineSide | "vxace"; ace?: AcePlace };

export function select(key: string, label: string, options: OptionsOf, def = 0, more: SelectOptions = {}): FieldSpec {
  return { kind: "select", key, label: labelKey(label), options, def, ...more };
}

function labelKey(label: PerSide<string>): PerSide<string> {
  const full = (name: string) => `database.${name}`;
  return typeof label === "string" ? full(label) : { xp: full(label.xp), vx: full(label.vx) };
}

/** Where the field stands on the engine, with its default; null when the engine has no such field. */
export function fieldPlace(field: FieldSpec, engine: EngineType): AcePlace | null {
  const side = engineSide(engine);
  if (field.side === "vxace" ? engine !== "vxace" : field.side !== undefined && field.side !== side) return null;
  if (engine === "vxace" && field.ace) return field.ace;
  return { key: onSide(field.key, side) };
}
