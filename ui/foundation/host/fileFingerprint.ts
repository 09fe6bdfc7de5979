// A file's fingerprint: its length and two independent 32-bit hashes of its text, so that a digest
// made from a file can be kept while the file reads the same.

export function fingerprintOf(text: string): string {
  let fnv = 0x811c9dc5;
  let mix = 0x9e3779b9;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    fnv = Math.imul(fnv ^ c, 0x01000193);
    mix = Math.imul(mix ^ c, 0x5bd1e995);
    mix ^= mix >>> 15;
  }
  return `${text.length}:${(fnv >>> 0).toString(36)}:${(mix >>> 0).toString(36)}`;
}

/**
 * The fingerprint of a file's answer as it came deflated, in its pieces: the same bytes inflate to
 * the same text, so it stands for that text without inflating it. It never equals a text's.
 */
export function fingerprintOfDeflated(chunks: readonly Uint8Array[]): string {
  let fnv = 0x811c9dc5;
  let mix = 0x9e3779b9;
  let length = 0;
  for (const chunk of chunks) {
    length += chunk.length;
    for (let i = 0; i < chunk.length; i++) {
      const c = chunk[i];
      fnv = Math.imul(fnv ^ c, 0x01000193);
      mix = Math.imul(mix ^ c, 0x5bd1e995);
      mix ^= mix >>> 15;
    }
  }
  return `z${length}:${(fnv >>> 0).toString(36)}:${(mix >>> 0).toString(36)}`;
}
