import { describe, expect, it, vi } from "vitest";
import { deflatedPieces } from "../testing/fileReadingReaders";
import { answerFileRead, type FileBody, type FileRequest } from "./fileReader";
import { fingerprintOf, fingerprintOfDeflated } from "../../foundation/host/fileFingerprint";
import { fileBodyOf } from "./lentFileBody";

const TEXT = "--- !ruby/object:RPG::Map\nevents:\n  1: !ruby/object:RPG::Event\n    id: 1\n    name: Gate\n";
const OTHER = "--- !ruby/object:RPG::Map\nevents: {}\n";

describe("answerFileRead of a deflated answer", () => {
  async function body(text: string) {
    const real = fileBodyOf({ chunks: await deflatedPieces(text), deflated: true });
    const read = vi.fn(real.text);
    return { body: { fingerprint: real.fingerprint, text: read } satisfies FileBody, read };
  }

  const request = (known: string | undefined, extra: Partial<FileRequest> = {}): FileRequest => ({
    kind: "map",
    projectPath: "/p",
    relativePath: "YAML/Map001.yaml",
    known,
    ...extra,
  });

  it.each<[string, (printOfBytes: string) => string | undefined, Partial<FileRequest>, "same" | "parsed", boolean]>([
    ["the fingerprint of its bytes is kept: no inflating", (bytes) => bytes, {}, "same", false],
    ["the text's fingerprint is kept: same, under the bytes' fingerprint", () => fingerprintOf(TEXT), {}, "same", true],
    ["another text's fingerprint is kept", () => fingerprintOf(OTHER), {}, "parsed", true],
    ["another answer's bytes are kept", () => "z1:0:0", {}, "parsed", true],
    ["nothing is kept", () => undefined, {}, "parsed", true],
    ["its bytes are kept but the text is asked for", (bytes) => bytes, { withText: true }, "same", true],
  ])("when %s", async (_, known, extra, outcome, inflates) => {
    const { body: answer, read } = await body(TEXT);
    const result = await answerFileRead(request(known(answer.fingerprint!), extra), async () => answer);
    expect(read).toHaveBeenCalledTimes(inflates ? 1 : 0);
    expect("same" in result ? "same" : "parsed").toBe(outcome);
    if (inflates) expect((result as { fingerprint?: string }).fingerprint).toBe(answer.fingerprint);
    if (extra.withText) expect(result.text).toBe(TEXT);
  });

  it("tells one answer's bytes from another's and never matches a text's fingerprint", async () => {
    const [a, b] = await Promise.all([deflatedPieces(TEXT), deflatedPieces(OTHER)]);
    expect(fingerprintOfDeflated(a)).toBe(fingerprintOfDeflated(a.map((piece) => piece.slice())));
    expect(fingerprintOfDeflated(a)).not.toBe(fingerprintOfDeflated(b));
    expect(fingerprintOfDeflated(a)).toMatch(/^z/);
    expect(fingerprintOf(TEXT)).not.toMatch(/^z/);
  });

  it("answers why when the answer does not inflate", async () => {
    const broken = fileBodyOf({ chunks: [new Uint8Array([1, 2, 3])], deflated: true });
    const result = await answerFileRead(request(undefined), async () => broken);
    expect(result).toMatchObject({ unreadable: expect.any(String) });
  });
});
