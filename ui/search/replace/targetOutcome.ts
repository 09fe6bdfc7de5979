// What happened to one target of a replacement, and the targets as the document operations take
// them.
import type { AssetTarget, SearchTargetType, TemplateLink } from "../results/searchResult";
import type { StructureRefusal } from "./structureGuard";

/** Where a command or asset hit stands in its file. */
export interface TargetPlace {
  targetType: SearchTargetType;
  /** The event that holds the hit in the file (a ghost's own id for a hit in a ghost). */
  eventId?: number;
  pageIndex?: number;
  lineIndex?: number;
  /** The code the search read at that line. */
  commandCode?: number;
  commonEventId?: number;
}

export interface AssetPlace extends TargetPlace {
  assetTarget: AssetTarget;
}

export type SkipReason =
  /** The file no longer holds, at that place, what the search found there. */
  | { why: "changed" }
  /** One of the map editor's marker comments. */
  | { why: "marker" }
  /** The event is a placed copy of a template, which the map editor rewrites from it. */
  | { why: "template"; template: TemplateLink }
  /** The line lies in a wide event's ghost, which the map editor makes from its master. */
  | { why: "ghost"; masterId: number }
  | { why: "structure"; refusal: StructureRefusal; from: number; to: number };

export type TargetOutcome =
  | { kind: "changed"; ghostsLeft?: number[] }
  /** Everything fitted, but the value came out as it was. */
  | { kind: "unchanged" }
  | { kind: "skipped"; reason: SkipReason };

export const CHANGED: TargetOutcome = { kind: "changed" };
export const UNCHANGED: TargetOutcome = { kind: "unchanged" };
export const NOT_FOUND: TargetOutcome = { kind: "skipped", reason: { why: "changed" } };

export function skipped(reason: SkipReason): TargetOutcome {
  return { kind: "skipped", reason };
}

/** Equal plain values, as JSON writes them; values JSON cannot write are never equal. */
export function samePlain(a: unknown, b: unknown): boolean {
  try {
    return JSON.stringify(a) === JSON.stringify(b);
  } catch {
    return false;
  }
}
