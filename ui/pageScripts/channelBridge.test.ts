import { afterEach, describe, expect, it, vi } from "vitest";
import { lentChannelOf } from "../foundation/host/lentChannel";
import { channelBridge, channelsOf, type ChannelValues } from "./channelBridge";

const values: ChannelValues = {
  os: "linux",
  endpoint: "/ipc/",
  key: "k$&'\"",
  blobBodies: true,
  headers: {
    key: "Velk-Invoke-Key",
    acceptDeflate: "Velk-Accept-Encoding",
    acceptText: "Velk-Accept-Text",
    textArgument: "Velk-Text-Argument",
  },
  rawText: "raw",
  types: {
    deflated: "application/x-velk-deflate",
    rawText: "application/x-velk-text",
    deflatedText: "application/x-velk-text-deflate",
  },
};

afterEach(() => vi.unstubAllGlobals());

describe("channelsOf", () => {
  it.each([
    ["a page that inflates", true, { "Velk-Accept-Encoding": "deflate-raw" }],
    ["a page that cannot inflate", false, {}],
  ])("gives %s its own channel and the one it lends", (_, inflates, encoding) => {
    const { own, lent } = channelsOf(values, inflates, "http://127.0.0.1:4000/page");
    const headers = { "Content-Type": "application/json", "Velk-Invoke-Key": values.key, ...encoding };
    expect(own).toEqual({
      endpoint: "/ipc/",
      headers,
      deflatedType: "application/x-velk-deflate",
      blobBodies: true,
    });
    // A worker's calls go to an absolute address and may carry and take texts raw.
    expect(lent).toEqual({
      ...own,
      endpoint: "http://127.0.0.1:4000/ipc/",
      headers: { ...headers, "Velk-Accept-Text": "raw" },
      textHeader: "Velk-Text-Argument",
      textType: "application/x-velk-text",
      deflatedTextType: "application/x-velk-text-deflate",
    });
  });
});

describe("channelBridge", () => {
  it("calls a command with the key and answers its value or the host's refusal", async () => {
    const fetch = vi.fn(async (url: string) =>
      url.endsWith("/fails")
        ? new Response('"No such file"', { status: 400, headers: { "Content-Type": "application/json" } })
        : new Response('{"ok":1}', { status: 200, headers: { "Content-Type": "application/json" } }),
    );
    vi.stubGlobal("fetch", fetch);
    const bridge = channelBridge(values);
    expect(bridge.os).toBe("linux");
    await expect(bridge.invoke("plugin:app|version")).resolves.toEqual({ ok: 1 });
    await expect(bridge.invoke("fails", {})).rejects.toBe("No such file");
    const [url, init] = fetch.mock.calls[0] as unknown as [string, RequestInit];
    expect(url).toBe("/ipc/plugin%3Aapp%7Cversion");
    expect(init).toMatchObject({ method: "POST", body: "{}" });
    expect((init.headers as Record<string, string>)["Velk-Invoke-Key"]).toBe(values.key);
  });

  it("lends a worker the channel its reader takes, and nothing else", () => {
    class FakeWorker {
      posted: unknown[] = [];
      postMessage(message: unknown) {
        this.posted.push(message);
      }
    }
    vi.stubGlobal("Worker", FakeWorker);
    const bridge = channelBridge(values);
    const worker = new FakeWorker();
    bridge.lendChannel!(worker as unknown as Worker);
    expect(lentChannelOf(worker.posted[0])).toEqual(channelsOf(values, true, location.href).lent);
    expect(() => bridge.lendChannel!({ postMessage() {} } as unknown as Worker)).toThrow(TypeError);
  });
});
