// A troop's members and battle pages as the form shows and writes them. Member edits report the
// whole list, each entry with every key it was read with: the merge drops keys a mapping lacks.
import { commandCode, isRecord, withObjectDefaults, type EngineType, type PlainRecord } from "../../../foundation";

export type MemberKey = "enemy_id" | "x" | "y" | "hidden" | "immortal";

/** The stored members, or none when `members` is not a list. */
export function membersOf(item: PlainRecord): unknown[] {
  return Array.isArray(item.members) ? item.members : [];
}

/** Where the n-th new member stands: a staggered row across the battle field. */
export function newMemberPosition(n: number): { x: number; y: number } {
  return { x: 200 + ((n * 60) % 240), y: 150 + ((n * 30) % 100) };
}

export function withAddedMember(members: readonly unknown[]): unknown[] {
  const { x, y } = newMemberPosition(members.length);
  return [...members, { enemy_id: 1, x, y, hidden: false, immortal: false }];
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
