// A troop's members and battle pages as the form shows and writes them. Member edits report the
// whole list, each entry with every key it was read with: the merge drops keys a mapping lacks.
import {
  commandCode,
  isRecord,
  objectDefaults,
  withObjectDefaults,
  type EngineType,
  type PlainRecord,
} from "../../../foundation/model";
import type { OtherValue } from "../../model/formKeys";

/** A member's key: one of the form's fields, or one shown under its other properties. */
export type MemberKey = string;

/**
 * Whether the form shows the Immortal box: where the engine's members store `immortal` (VX Ace's
 * do not), or on an engine not known.
 */
export function showsImmortal(engine: EngineType): boolean {
  return engine === "unknown" || "immortal" in objectDefaults(engine, "troopMember");
}

/** The member's plain keys that no field of the form shows, in its key order. */
export function memberOtherEntries(engine: EngineType, member: unknown): [string, OtherValue][] {
  if (!isRecord(member)) return [];
  const shown = new Set(["enemy_id", "x", "y", "hidden", ...(showsImmortal(engine) ? ["immortal"] : [])]);
  return Object.entries(member).filter(
    (entry): entry is [string, OtherValue] =>
      !shown.has(entry[0]) && ["string", "number", "boolean"].includes(typeof entry[1]),
  );
}

/** The stored members, or none when `members` is not a list. */
export function membersOf(item: PlainRecord): unknown[] {
  return Array.isArray(item.members) ? item.members : [];
}

/** Where the n-th new member stands: a staggered row across the battle field. */
function newMemberPosition(n: number): { x: number; y: number } {
  return { x: 200 + ((n * 60) % 240), y: 150 + ((n * 30) % 100) };
}

/** The list with a new member: the engine's member keys, at the next place of the row. */
export function withAddedMember(engine: EngineType, members: readonly unknown[]): unknown[] {
  return [...members, { ...objectDefaults(engine, "troopMember"), ...newMemberPosition(members.length) }];
}

/**
 * The list with one member's key changed. An entry that is no mapping becomes a whole member, so
 * that the engine finds every key it reads.
 */
export function withMemberValue(
  engine: EngineType,
  members: readonly unknown[],
  index: number,
  key: MemberKey,
  value: unknown,
): unknown[] {
  return members.map((member, i) => {
    if (i !== index) return member;
    return isRecord(member) ? { ...member, [key]: value } : withObjectDefaults(engine, "troopMember", { [key]: value });
  });
}

export function withoutMember(members: readonly unknown[], index: number): unknown[] {
  return members.filter((_, i) => i !== index);
}

/** A member's field as shown: the stored record's key, or nothing for an entry that is no mapping. */
export function memberField(member: unknown, key: MemberKey): unknown {
  return isRecord(member) ? member[key] : undefined;
}

/** The commands of each battle page whose code is not 0, in either key form. */
export function pageCommandCounts(item: PlainRecord): number[] {
  if (!Array.isArray(item.pages)) return [];
  return item.pages.map((page) => {
    const list = isRecord(page) && Array.isArray(page.list) ? page.list : [];
    return list.filter((command) => isRecord(command) && commandCode(command) !== 0).length;
  });
}
