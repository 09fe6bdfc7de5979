// Which frame of a character sheet shows an event, and its stepping animation.

// The sheet arithmetic alone: the canvas check bundles this without the page's start-up.
import { characterFrame, sheetPatternCount } from "../../foundation/assets/assetKinds";

export interface SpriteFrame {
  sx: number;
  sy: number;
  frameW: number;
  frameH: number;
}

type Fields = Record<string, unknown> | null | undefined;

function record(value: unknown): Record<string, unknown> | null {
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
}

function integer(value: unknown, fallback: number, low: number, high: number): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return fallback;
  return Math.min(high, Math.max(low, Math.trunc(value)));
}

function basePattern(graphic: Fields, engineType: string | undefined): number {
  const xp = engineType === "xp";
  return integer(graphic?.pattern, xp ? 0 : 1, 0, sheetPatternCount(engineType) - 1);
}

/** The pattern shown at `clock` (ms) for a page with step animation, else the graphic's own. */
export function stepAnimationPattern(page: unknown, clock: number, engineType: string | undefined): number {
  const p = record(page);
  const graphic = record(p?.graphic);
  const base = basePattern(graphic, engineType);
  if (p?.step_anime !== true) return base;
  const xp = engineType === "xp";
  const speed = integer(p.move_speed, 3, 1, 6);
  // XP has a sixth frequency, which steps as the fifth does: no pause.
  const frequency = integer(p.move_frequency, 3, 1, xp ? 6 : 5);
  const frameTime = (9 - speed) * 50;
  const period = frameTime * (4 + Math.max(0, 5 - frequency));
  const t = (Number.isFinite(clock) && clock > 0 ? clock : 0) % period;
  if (t >= frameTime * 4) return xp ? 0 : 1;
  const cycle = xp ? [0, 1, 2, 3] : [1, 2, 1, 0];
  const start = xp ? base % 4 : base === 2 ? 1 : base === 0 ? 3 : 0;
  return cycle[(Math.floor(t / frameTime) + start) % 4];
}

/** The source rectangle of the event's frame on its character sheet. */
export function getSpriteFrame(
  sheetWidth: number,
  sheetHeight: number,
  characterName: string,
  graphic: unknown,
  page: unknown,
  engineType: string | undefined,
  clock: number,
): SpriteFrame {
  const g = record(graphic);
  const direction = g?.direction;
  const animated = record(page)?.step_anime === true;
  const frame = characterFrame(
    sheetWidth,
    sheetHeight,
    characterName,
    engineType,
    integer(g?.character_index, 0, 0, 7),
    direction === 4 || direction === 6 || direction === 8 ? direction : 2,
    animated ? stepAnimationPattern(page, clock, engineType) : basePattern(g, engineType),
  );
  return { sx: frame.sx, sy: frame.sy, frameW: frame.width, frameH: frame.height };
}
