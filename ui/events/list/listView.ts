// Which lines the command list shows, given the folded positions (kept by position only).

/** The positions shown: a folded line hides the lines of its block. */
export function visibleLines(ends: Int32Array, folded: ReadonlySet<number>): number[] {
  const shown: number[] = [];
  for (let k = 0; k < ends.length; k++) {
    shown.push(k);
    if (folded.has(k) && ends[k] > k) k = ends[k];
  }
  return shown;
}

/** Every line that has a block is folded, or hidden inside a folded block. */
export function everyBlockFolded(ends: Int32Array, folded: ReadonlySet<number>): boolean {
  let hiddenUntil = -1;
  for (let k = 0; k < ends.length; k++) {
    if (ends[k] < 0 || k <= hiddenUntil) continue;
    if (!folded.has(k)) return false;
    hiddenUntil = ends[k];
  }
  return true;
}

export function hasBlocks(ends: Int32Array): boolean {
  return ends.some((end) => end >= 0);
}

export function foldEveryBlock(ends: Int32Array): Set<number> {
  const folded = new Set<number>();
  ends.forEach((end, k) => end >= 0 && folded.add(k));
  return folded;
}

/** The ids given to lines so far, kept by one list view. */
export interface LineIds {
  ids: WeakMap<object, number>;
  next: number;
}

export function newLineIds(): LineIds {
  return { ids: new WeakMap(), next: 1 };
}

/**
 * A key per line that stays with the line when others are inserted or removed before it, so that
 * its row is moved rather than drawn again; a line given twice gets its position as well.
 */
export function lineKeys(lines: readonly object[], known: LineIds): string[] {
  const used = new Set<string>();
  return lines.map((line, k) => {
    let id = known.ids.get(line);
    if (id === undefined) known.ids.set(line, (id = known.next++));
    let key = String(id);
    if (used.has(key)) key = `${id}@${k}`;
    used.add(key);
    return key;
  });
}
