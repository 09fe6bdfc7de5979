// What a shorter list loses: the named entries past its new end, for the question asked first.

/** The entries after `keep` (entry 0 names nothing) that hold a name, as "#id name". */
export function droppedNames(names: readonly unknown[], keep: number, digits: number): string[] {
  const dropped: string[] = [];
  for (let id = Math.max(keep, 0) + 1; id < names.length; id++) {
    const name = names[id];
    if (typeof name === "string" && name.trim() !== "") dropped.push(`#${String(id).padStart(digits, "0")} ${name}`);
  }
  return dropped;
}

const SHOWN_NAMES = 5;

/** The first few names, and an ellipsis when there are more. */
export function namesText(names: readonly string[]): string {
  const shown = names.slice(0, SHOWN_NAMES).join(", ");
  return names.length > SHOWN_NAMES ? `${shown}, …` : shown;
}
