import { useRef } from "react";

function sameItems(a: readonly unknown[], b: readonly unknown[]): boolean {
  return a.length === b.length && a.every((item, i) => Object.is(item, b[i]));
}

/**
 * `value` as it was when `inputs` last changed, item by item as React compares dependencies: a
 * memo or effect dependency that changes only when what is read of the value does.
 */
export function useKeptWhileSame<T>(value: T, inputs: readonly unknown[]): T {
  const kept = useRef<{ value: T; inputs: readonly unknown[] } | null>(null);
  if (kept.current === null || !sameItems(kept.current.inputs, inputs)) kept.current = { value, inputs };
  return kept.current.value;
}
