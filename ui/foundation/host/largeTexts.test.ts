import "../page/i18n";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { invokeHost } from "./bridge";
import { answerTextCall, LARGE_TEXT, type TextCall } from "./largeTextCalls";
import { stopTextWorker } from "./largeTextClient";
import type { LentChannel } from "./lentChannel";
import { forgetWatchedFiles, readWatchedFile, writeWatchedFile } from "./outsideEdits";
import { readProjectFile, shareReadsWhileOpening, writeProjectFile } from "./services";
import { installFakeBridge, removeFakeBridge, type BridgeHandler } from "../testing/fakeBridge";

// The worker runs in this thread: it answers through a fetch that reaches the same fake host.
class InlineWorker {
  onmessage: ((event: { data: unknown }) => void) | null = null;
  onerror: ((event: { preventDefault(): void }) => void) | null = null;
  private channel: LentChannel | undefined;
  postMessage(data: { velkChannel?: LentChannel; id: number; call: TextCall }) {
    if (data.velkChannel) {
      this.channel = data.velkChannel;
      return;
    }
    void answerTextCall(this.channel!, data.call).then((answer) =>
      this.onmessage?.({ data: { id: data.id, ...answer } }),
    );
  }
  terminate() {}
}
vi.mock("./largeTextWorker?worker", () => ({
  default: function LargeTextWorker() {
    return new (globalThis as unknown as { Worker: new () => unknown }).Worker();
  },
}));

const ENDPOINT = "velk-ipc://localhost/";
const P = "/games/demo";
const FILE = "Data/Map001.yaml";
const large = (mark: string) => `${mark}Città 東京 🗺\n`.repeat(Math.ceil(LARGE_TEXT / 12));

let disk: Map<string, string>;
let fails: Map<string, string>;
let pageCalls: string[];
let workerCalls: string[];

const host: BridgeHandler = (cmd, args) => {
  const path = args?.relativePath as string;
  const failure = fails.get(cmd);
  if (failure) throw failure;
  if (cmd === "read_project_file") {
    const text = disk.get(path);
    if (text === undefined) throw `File does not exist: ${P}/${path}`;
    return text;
  }
  if (cmd === "write_project_file") return void disk.set(path, args?.content as string);
  if (cmd === "check_project_sync")
    return { has_yaml: true, has_data: false, rvdata_newer: false, engine_type: "vxace" };
  throw `unexpected ${cmd}`;
};

async function hostFetch(url: string, init: { body: string }) {
  const cmd = decodeURIComponent(url.slice(ENDPOINT.length));
  workerCalls.push(cmd);
  try {
    const value = host(cmd, JSON.parse(init.body) as Record<string, unknown>);
    return new Response(value === undefined ? "" : JSON.stringify(value), { status: 200 });
  } catch (error) {
    return new Response(JSON.stringify(error), { status: 400 });
  }
}

function install(withWorker: boolean) {
  const calls = installFakeBridge(host);
  pageCalls = [];
  const bridge = (window as unknown as { __VELK_IPC__: Record<string, unknown> }).__VELK_IPC__;
  const invoke = bridge.invoke as (cmd: string, args?: Record<string, unknown>) => Promise<unknown>;
  bridge.invoke = (cmd: string, args?: Record<string, unknown>) => (pageCalls.push(cmd), invoke(cmd, args));
  if (withWorker) {
    vi.stubGlobal("Worker", InlineWorker);
    vi.stubGlobal("fetch", vi.fn(hostFetch));
    bridge.lendChannel = (worker: InlineWorker) =>
      worker.postMessage({
        velkChannel: { endpoint: ENDPOINT, headers: {}, deflatedType: "application/x-velk-deflate" },
      } as never);
  }
  return calls;
}

describe.each([
  ["the page", false],
  ["the worker", true],
])("a large text written through %s", (_, withWorker) => {
  let answer: boolean;
  beforeEach(() => {
    disk = new Map();
    fails = new Map();
    workerCalls = [];
    answer = false;
    install(withWorker);
    window.confirm = vi.fn(async () => answer) as unknown as typeof window.confirm;
  });
  afterEach(() => {
    removeFakeBridge();
    stopTextWorker();
    forgetWatchedFiles();
    vi.unstubAllGlobals();
  });

  const edited = large("e");
  it.each<[string, (() => void) | null, boolean, string | { error: string }, string | undefined, boolean]>([
    ["unchanged on disk: written, no question", null, false, "written", edited, false],
    ["changed outside, same length, no: kept", () => disk.set(FILE, large("o")), false, "kept", large("o"), true],
    ["changed outside, yes: written over", () => disk.set(FILE, large("o")), true, "written", edited, true],
    ["deleted outside, no: stays deleted", () => disk.delete(FILE), false, "kept", undefined, true],
    [
      "unreadable on disk, no: kept",
      () => fails.set("read_project_file", "not UTF-8"),
      false,
      "kept",
      large("a"),
      true,
    ],
    [
      "the write fails: its error text",
      () => fails.set("write_project_file", "Disk full"),
      false,
      { error: "Disk full" },
      large("a"),
      false,
    ],
  ])("%s", async (_name, outsideChange, yes, outcome, after, asked) => {
    disk.set(FILE, large("a"));
    await readWatchedFile(P, FILE);
    pageCalls = [];
    outsideChange?.();
    answer = yes;
    const result = await writeWatchedFile(P, FILE, edited).catch((error: unknown) => ({ error }));
    expect(result).toEqual(outcome);
    expect(disk.get(FILE)).toBe(after);
    expect(window.confirm).toHaveBeenCalledTimes(asked ? 1 : 0);
    // Through the worker no large text crosses the page's own calls.
    const crossed = pageCalls.filter((cmd) => cmd !== "check_project_sync");
    expect(crossed.length === 0).toBe(withWorker);
  });

  it("keeps small texts on the page's own path", async () => {
    await invokeHost("write_project_file", { projectPath: P, relativePath: FILE, content: "small" });
    expect(disk.get(FILE)).toBe("small");
    expect(pageCalls).toEqual(["write_project_file"]);
    expect(workerCalls).toEqual([]);
  });
});

describe.each([
  ["the page", false],
  ["the worker", true],
])("a map read through %s", (_, withWorker) => {
  const MAP = "YAML/Map001.yaml";
  beforeEach(() => {
    disk = new Map([
      [MAP, "events:\n  1: Città 東京 🗺\n"],
      ["YAML/System.yaml", "system"],
    ]);
    fails = new Map();
    workerCalls = [];
    install(withWorker);
  });
  afterEach(() => {
    removeFakeBridge();
    stopTextWorker();
    vi.unstubAllGlobals();
  });

  type Step = "read" | "overlapping" | "write" | "missing" | "unreadable";
  const MAP_TEXT = "events:\n  1: Città 東京 🗺\n";
  // Each case: the steps, in order, inside an opening or not, and how many reads reach the host.
  it.each<[string, boolean, Step[], number]>([
    ["the text, exactly", false, ["read"], 1],
    ["overlapping reads share one command", false, ["overlapping"], 1],
    ["while a project opens, a map is read once", true, ["read", "read"], 1],
    ["a write in between reads the map afresh", true, ["read", "write", "read"], 2],
    ["a missing map: the host's text, asked for once while opening", true, ["missing", "missing"], 1],
    ["an unreadable map: the host's text, never kept", true, ["unreadable", "read"], 2],
  ])("%s", async (_name, opening, steps, expected) => {
    const end = opening ? shareReadsWhileOpening(P) : () => {};
    for (const step of steps) {
      if (step === "read") {
        expect(await readProjectFile(P, MAP)).toBe(disk.get(MAP));
      } else if (step === "overlapping") {
        expect(await Promise.all([readProjectFile(P, MAP), readProjectFile(P, MAP)])).toEqual([MAP_TEXT, MAP_TEXT]);
      } else if (step === "write") {
        await writeProjectFile(P, MAP, "events: {}\n");
      } else if (step === "missing") {
        disk.delete(MAP);
        await expect(readProjectFile(P, MAP)).rejects.toBe(`File does not exist: ${P}/${MAP}`);
      } else {
        fails.set("read_project_file", "stream did not contain valid UTF-8");
        await expect(readProjectFile(P, MAP)).rejects.toBe("stream did not contain valid UTF-8");
        fails.delete("read_project_file");
      }
    }
    end();
    const reads = [...pageCalls, ...workerCalls].filter((cmd) => cmd === "read_project_file");
    expect(reads).toHaveLength(expected);
    // Through the worker no map text crosses the page's own calls.
    expect(pageCalls.includes("read_project_file")).toBe(!withWorker);
  });

  it("keeps other files on the page's own path", async () => {
    expect(await readProjectFile(P, "YAML/System.yaml")).toBe("system");
    expect(pageCalls).toEqual(["read_project_file"]);
    expect(workerCalls).toEqual([]);
  });
});
