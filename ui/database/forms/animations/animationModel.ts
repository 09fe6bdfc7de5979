// An animation's frame count and timings as the form shows them, and the Total Frames edit: the
// engine plays frame_max frames, so the frames list never holds fewer.
import { isRecord, objectDefaults, type EngineType, type PlainRecord } from "../../../foundation/model";
import { parseIntOr } from "../../model/numbers";

/** The most frames Total Frames writes; above it the value is refused. */
export const MAX_FRAMES = 999;

function frameCount(item: PlainRecord): number {
  return Array.isArray(item.frames) ? item.frames.length : 0;
}

/** What Total Frames shows: `frame_max`, else the number of frames, else 1. */
export function shownFrameMax(item: PlainRecord): unknown {
  if (item.frame_max !== undefined && item.frame_max !== null) return item.frame_max;
  return frameCount(item) || 1;
}

/** The read-only total: the number of frames, else `frame_max`, else 0. */
export function totalFrames(item: PlainRecord): unknown {
  return frameCount(item) || (item.frame_max ?? 0);
}

/**
 * The patch for a typed Total Frames: `frame_max`, with empty frames added in the same patch up
 * to that count. Null when the value is refused (above the most frames an animation holds).
 */
export function frameMaxPatch(engine: EngineType, item: PlainRecord, value: number): PlainRecord | null {
  if (value > MAX_FRAMES) return null;
  const frames = Array.isArray(item.frames) ? item.frames : [];
  if (value <= frames.length) return { frame_max: value };
  const added = Array.from({ length: value - frames.length }, () => objectDefaults(engine, "animationFrame"));
  return { frame_max: value, frames: [...frames, ...added] };
}

export interface TimingText {
  key: "database.timingSe" | "database.timingFlash" | "database.timingLabel";
  options: { name?: string; duration?: number };
}

export interface TimingLine {
  frame: unknown;
  text: TimingText;
}

function isSet(value: unknown): boolean {
  return value !== undefined && value !== null && value !== 0 && value !== false;
}

/** One line per timing: its frame (its place from 1 when it has none) and what it does. */
export function timingLines(item: PlainRecord): TimingLine[] {
  if (!Array.isArray(item.timings)) return [];
  return item.timings.map((timing, index): TimingLine => {
    const record = isRecord(timing) ? timing : {};
    const frame = record.frame ?? index + 1;
    const se = record.se;
    const name = isRecord(se) && typeof se.name === "string" ? se.name : "";
    if (name !== "") return { frame, text: { key: "database.timingSe", options: { name } } };
    if (isSet(record.flash_scope)) {
      const duration = parseIntOr(record.flash_duration, 0) || 5;
      return { frame, text: { key: "database.timingFlash", options: { duration } } };
    }
    return { frame, text: { key: "database.timingLabel", options: {} } };
  });
}
