import { afterEach, describe, expect, it, vi } from "vitest";
import { answerValue, callLent, invokeLent, lentChannelOf, type LentChannel } from "./lentChannel";

const DEFLATED = "application/x-velk-deflate";
const TEXT = "application/x-velk-text";
const DEFLATED_TEXT = "application/x-velk-text-deflate";
const channel: LentChannel = {
  endpoint: "velk-ipc://localhost/",
  headers: { "Velk-Invoke-Key": "k" },
  deflatedType: DEFLATED,
  textType: TEXT,
  deflatedTextType: DEFLATED_TEXT,
};

async function deflate(text: string): Promise<ArrayBuffer> {
  const stream = new Response(text).body!.pipeThrough(new CompressionStream("deflate-raw"));
  return new Response(stream).arrayBuffer();
}

interface Answer {
  status: number;
  body: string;
  deflated?: boolean;
  /** The body is a text answer as it is. */
  text?: boolean;
}

function typeOf(answer: Answer): string {
  if (answer.text) return answer.deflated ? DEFLATED_TEXT : TEXT;
  return answer.deflated ? DEFLATED : answer.status === 403 ? "text/plain" : "application/json";
}

async function respondWith(answer: Answer) {
  const body = answer.deflated ? await deflate(answer.body) : answer.body;
  const type = typeOf(answer);
  const fetch = vi.fn(async () => new Response(body, { status: answer.status, headers: { "Content-Type": type } }));
  vi.stubGlobal("fetch", fetch);
  return fetch;
}

type Invoke = (channel: LentChannel, cmd: string, args: Record<string, unknown>) => Promise<unknown>;

// The answer's bytes taken first and its value later answer as the call that waits for the value.
describe.each<[string, Invoke]>([
  ["invokeLent", invokeLent],
  ["callLent, then answerValue", async (...call) => answerValue(await callLent(...call))],
])("%s", (_, invoke) => {
  afterEach(() => vi.unstubAllGlobals());

  const settle = (cmd: string, args: Record<string, unknown> = {}) =>
    invoke(channel, cmd, args).then(
      (value) => ({ value }),
      (error: unknown) => ({ error }),
    );

  const large = "Città «ß» 東京 🗺\n".repeat(5000);
  it.each<[string, Answer, unknown]>([
    ["a JSON value", { status: 200, body: '{"a":[1,"é"]}' }, { value: { a: [1, "é"] } }],
    ["an empty answer", { status: 200, body: "" }, { value: null }],
    ["a deflated text", { status: 200, body: JSON.stringify(large), deflated: true }, { value: large }],
    ["a deflated empty text", { status: 200, body: '""', deflated: true }, { value: "" }],
    ["a raw text", { status: 200, body: 'a: "1"\n', text: true }, { value: 'a: "1"\n' }],
    ["a raw empty text", { status: 200, body: "", text: true }, { value: "" }],
    ["a raw deflated text", { status: 200, body: large, text: true, deflated: true }, { value: large }],
    ["an error text", { status: 400, body: '"no such file"' }, { error: "no such file" }],
    ["a deflated error text", { status: 400, body: JSON.stringify(large), deflated: true }, { error: large }],
    ["a refusal's plain text", { status: 403, body: "invalid invoke key" }, { error: "invalid invoke key" }],
  ])("answers %s as the bridge does", async (_, answer, expected) => {
    await respondWith(answer);
    expect(await settle("read_project_file")).toEqual(expected);
  });

  it("posts the arguments with the lent headers to the command's address", async () => {
    const fetch = await respondWith({ status: 200, body: "null" });
    await settle("plugin:app|version", { projectPath: "/p" });
    expect(fetch).toHaveBeenCalledWith("velk-ipc://localhost/plugin%3Aapp%7Cversion", {
      method: "POST",
      cache: "no-store",
      headers: { "Velk-Invoke-Key": "k" },
      body: '{"projectPath":"/p"}',
    });
  });

  it("rejects with a text when the request itself fails", async () => {
    vi.stubGlobal(
      "fetch",
      vi.fn(async () => {
        throw new TypeError("Load failed");
      }),
    );
    expect(await settle("read_project_file")).toEqual({ error: "Load failed" });
  });
});

describe("lentChannelOf", () => {
  it.each<[string, unknown, boolean]>([
    ["the bridge's message", { velkChannel: channel }, true],
    ["a read request", { id: 1, kind: "map", text: "" }, false],
    ["no headers", { velkChannel: { endpoint: "x", deflatedType: DEFLATED } }, false],
    ["null", null, false],
  ])("takes %s: %s", (_, data, taken) => {
    expect(lentChannelOf(data) !== undefined).toBe(taken);
  });
});

describe("a call's body", () => {
  afterEach(() => vi.unstubAllGlobals());
  const large = 'Città «ß» 東京 "q" \\\n'.repeat(10000);
  const TEXT_HEADER = "Velk-Text-Argument";

  // What the host reads back: the JSON, or the others' JSON, a line break and the named text raw.
  function argumentsOf(headers: Record<string, string>, sent: string): unknown {
    const raw = headers[TEXT_HEADER];
    if (raw === undefined) return JSON.parse(sent);
    const cut = sent.indexOf("\n");
    return { ...JSON.parse(sent.slice(0, cut)), [raw]: sent.slice(cut + 1) };
  }

  it.each<[string, Partial<LentChannel>, string, "string" | "blob", boolean]>([
    ["a small text, Blob bodies taken", { blobBodies: true }, "short", "string", false],
    ["a large text, Blob bodies taken", { blobBodies: true }, large, "blob", false],
    ["a large text, text bodies only", { blobBodies: false }, large, "string", false],
    ["a small text, raw texts taken", { blobBodies: true, textHeader: TEXT_HEADER }, "short", "string", false],
    ["a large text raw, Blob bodies taken", { blobBodies: true, textHeader: TEXT_HEADER }, large, "blob", true],
    ["a large text raw, text bodies only", { blobBodies: false, textHeader: TEXT_HEADER }, large, "string", true],
  ])("%s", async (_, form, content, kind, raw) => {
    const fetch = await respondWith({ status: 200, body: "" });
    const args = { projectPath: "/p/Città", relativePath: "YAML/Map001.yaml", content };
    await invokeLent({ ...channel, ...form }, "write_project_file", args);
    const sent = (
      fetch.mock.calls[0] as unknown as [string, { body: string | Blob; headers: Record<string, string> }]
    )[1];
    expect(typeof sent.body === "string" ? "string" : "blob").toBe(kind);
    expect(sent.headers[TEXT_HEADER]).toBe(raw ? "content" : undefined);
    expect(sent.headers["Velk-Invoke-Key"]).toBe("k");
    const text = typeof sent.body === "string" ? sent.body : await sent.body.text();
    expect(argumentsOf(sent.headers, text)).toEqual(args);
  });
});
