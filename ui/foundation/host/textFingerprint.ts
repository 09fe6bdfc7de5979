// A 53-bit hash of a text with its length: telling a changed text from the one read needs no copy
// of the text. A large text is hashed in steps, so that the page can draw while a map of many
// megabytes is read. The page and its workers take the same fingerprint.
import type { Steps } from "../model/slices";

export interface TextPrint {
  length: number;
  hash: number;
}

const HASH_STEP = 1 << 20;

export function* hashSteps(text: string): Steps<number> {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  const length = text.length;
  for (let from = 0; from < length; from += HASH_STEP) {
    const to = Math.min(length, from + HASH_STEP);
    for (let i = from; i < to; i++) {
      const c = text.charCodeAt(i);
      h1 = Math.imul(h1 ^ c, 2654435761);
      h2 = Math.imul(h2 ^ c, 1597334677);
    }
    yield to / length;
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return 4294967296 * (2097151 & h2) + (h1 >>> 0);
}
