// What an asset pick returns besides the name.

export interface AudioSelection {
  volume: number;
  pitch: number;
}

export interface CharacterSelection {
  characterIndex: number;
  direction: number;
  pattern: number;
}

export type AssetSelectionExtra = AudioSelection | CharacterSelection | Record<string, never>;

/** A slider or field text as a number, or the fallback when it does not read as one. */
export function numberOr(value: unknown, fallback: number): number {
  const number = typeof value === "number" ? value : Number.parseFloat(String(value));
  return Number.isFinite(number) ? number : fallback;
}
