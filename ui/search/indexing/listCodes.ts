// The codes of a command list as the finders read them, read once when the index is built and kept
// while the list is (an index's lists are never changed): a finder looks at a command only when its
// code is one it tests, so a query over hundreds of thousands of commands reads a number for most
// of them. A code that is not a 32-bit whole number is kept as UNSURE, and such a command is always
// looked at.
//
//   codesOfList(list)     → one code per command
//   codeFilter(codes)     → whether a code is one of these
import { codeOf } from "./plainValues";

export const UNSURE = -0x80000000;

const kept = new WeakMap<readonly unknown[], Int32Array>();

export function codesOfList(list: readonly unknown[]): Int32Array {
  let codes = kept.get(list);
  if (codes && codes.length === list.length) return codes;
  codes = new Int32Array(list.length);
  for (let i = 0; i < list.length; i++) {
    const code = codeOf(list[i]);
    codes[i] = typeof code === "number" && (code | 0) === code && code !== UNSURE ? code : UNSURE;
  }
  kept.set(list, codes);
  return codes;
}

/** Whether a code, as kept, may be one the finder tests. */
export type CodeFilter = (code: number) => boolean;

const SMALL = 1024;

/** A filter that lets through `codes` and UNSURE. */
export function codeFilter(codes: Iterable<number>): CodeFilter {
  const small = new Uint8Array(SMALL);
  const others = new Set<number>();
  for (const code of codes) {
    if (code >= 0 && code < SMALL && Number.isInteger(code)) small[code] = 1;
    else others.add(code);
  }
  return (code) => (code >= 0 && code < SMALL ? small[code] === 1 : code === UNSURE || others.has(code));
}
