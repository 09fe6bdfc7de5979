// The labels of a character's pose: the four directions (2, 4, 6, 8) and the three patterns, as
// catalogue keys in the order the pickers list them.
export const DIRECTION_LABELS: readonly (readonly [number, string])[] = [
  [2, "eventEditor.directionDown"],
  [4, "eventEditor.directionLeft"],
  [6, "eventEditor.directionRight"],
  [8, "eventEditor.directionUp"],
];

export const PATTERN_LABELS: readonly (readonly [number, string])[] = [
  [0, "eventEditor.patternLeft"],
  [1, "eventEditor.patternCenter"],
  [2, "eventEditor.patternRight"],
];

function labelOf(labels: readonly (readonly [number, string])[], value: number, otherwise: number): string {
  return (labels.find(([known]) => known === value) ?? labels.find(([known]) => known === otherwise)!)[1];
}

/** A direction's label key; any other value shows as facing down. */
export function directionLabel(direction: number): string {
  return labelOf(DIRECTION_LABELS, direction, 2);
}

/** A pattern's label key; any other value shows as the middle one. */
export function patternLabel(pattern: number): string {
  return labelOf(PATTERN_LABELS, pattern, 1);
}
