// Whether a value crosses as JSON text unchanged, which the page decodes far faster than a clone.

/** Values JSON writes and reads back unchanged: no number it cannot write, no -0, plain objects and lists. */
export function carriedByJson(value: unknown): boolean {
  const stack: unknown[] = [value];
  while (stack.length > 0) {
    const item = stack.pop();
    if (typeof item === "number") {
      if (!Number.isFinite(item) || Object.is(item, -0)) return false;
    } else if (Array.isArray(item)) {
      for (const inner of item) stack.push(inner);
    } else if (typeof item === "object" && item !== null) {
      if (Object.getPrototypeOf(item) !== Object.prototype) return false;
      for (const inner of Object.values(item)) stack.push(inner);
    } else if (
      item === undefined ||
      typeof item === "bigint" ||
      typeof item === "function" ||
      typeof item === "symbol"
    ) {
      return false;
    }
  }
  return true;
}
