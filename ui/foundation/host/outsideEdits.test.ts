import "../page/i18n";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { checkWatchedFiles, readWatchedFile, watchFile, writeWatchedFile } from "./outsideEdits";
import { installFakeBridge, removeFakeBridge } from "../testing/fakeBridge";

const P = "/games/demo";
const FILE = "Scripts/0001_Main.rb";
let disk: Map<string, string>;
let folderExists: boolean;
let answer: boolean;
let confirm: ReturnType<typeof vi.fn>;

beforeEach(() => {
  disk = new Map();
  folderExists = true;
  answer = false;
  installFakeBridge((cmd, args) => {
    const path = args?.relativePath as string;
    if (cmd === "read_project_file") {
      const text = disk.get(path);
      if (text === undefined) throw `File does not exist: ${P}/${path}`;
      return text;
    }
    if (cmd === "write_project_file") return void disk.set(path, args?.content as string);
    if (cmd === "check_project_sync") {
      return {
        has_yaml: folderExists,
        has_data: false,
        rvdata_newer: false,
        engine_type: folderExists ? "vxace" : "unknown",
      };
    }
    throw `unexpected ${cmd}`;
  });
  confirm = vi.fn(async () => answer);
  window.confirm = confirm as unknown as typeof window.confirm;
});

afterEach(removeFakeBridge);

async function readAsPage(text: string | undefined) {
  if (text !== undefined) disk.set(FILE, text);
  await readWatchedFile(P, FILE).catch(() => undefined);
}

describe("writing a file the page read", () => {
  it.each<[string, string | undefined, (() => void) | null, boolean, string, string | undefined, boolean]>([
    ["unchanged on disk: written, no question", "a", null, false, "written", "edited", false],
    ["changed outside, yes: written over", "a", () => disk.set(FILE, "outside"), true, "written", "edited", true],
    [
      "changed outside, no: the disk's text stays",
      "a",
      () => disk.set(FILE, "outside"),
      false,
      "kept",
      "outside",
      true,
    ],
    ["deleted outside, no: stays deleted", "a", () => disk.delete(FILE), false, "kept", undefined, true],
    ["missing when read and still missing: created", undefined, null, false, "written", "edited", false],
    [
      "missing when read, created outside, no: kept",
      undefined,
      () => disk.set(FILE, "outside"),
      false,
      "kept",
      "outside",
      true,
    ],
  ])("%s", async (_name, before, outsideChange, yes, outcome, after, asked) => {
    await readAsPage(before);
    outsideChange?.();
    answer = yes;
    await expect(writeWatchedFile(P, FILE, "edited")).resolves.toBe(outcome);
    expect(disk.get(FILE)).toBe(after);
    // A no is not asked again by the focus check.
    const screen = { hasEdits: () => true, reload: vi.fn(), overwrite: vi.fn() };
    const stop = watchFile(P, FILE, screen);
    await checkWatchedFiles(P);
    stop();
    expect(confirm).toHaveBeenCalledTimes(asked ? 1 : 0);
    if (asked) expect(confirm.mock.calls[0][0]).toContain(`${FILE} was changed by another program`);
  });

  it("refuses to write into a project folder that is gone", async () => {
    await readAsPage("a");
    disk.clear();
    folderExists = false;
    await expect(writeWatchedFile(P, FILE, "edited")).rejects.toMatch(/^The project folder is gone: \/games\/demo/);
    expect(disk.size).toBe(0);
  });

  it("takes its own earlier writes for what the page read, also when they overlap", async () => {
    await readAsPage("a");
    await Promise.all([writeWatchedFile(P, FILE, "one"), writeWatchedFile(P, FILE, "two")]);
    await writeWatchedFile(P, FILE, "three");
    expect(disk.get(FILE)).toBe("three");
    expect(confirm).not.toHaveBeenCalled();
  });
});

describe("the focus check", () => {
  function owner(hasEdits: boolean) {
    return { hasEdits: () => hasEdits, reload: vi.fn(), overwrite: vi.fn(() => writeWatchedFile(P, FILE, "edited")) };
  }

  it.each<[string, boolean, boolean, string | null, boolean]>([
    ["no edits: the disk's text is shown", false, false, "outside", false],
    ["edits, no: the disk's text is shown", true, false, "outside", false],
    ["edits, yes: the edits are written over it", true, true, null, true],
  ])("%s", async (_name, hasEdits, yes, reloaded, overwritten) => {
    await readAsPage("a");
    const screen = owner(hasEdits);
    const stop = watchFile(P, FILE, screen);
    await checkWatchedFiles(P);
    expect(screen.reload).not.toHaveBeenCalled();

    disk.set(FILE, "outside");
    answer = yes;
    await checkWatchedFiles(P);
    expect(screen.reload.mock.calls.map(([text]) => text)).toEqual(reloaded === null ? [] : [reloaded]);
    expect(screen.overwrite.mock.calls.length > 0).toBe(overwritten);
    expect(disk.get(FILE)).toBe(overwritten ? "edited" : "outside");
    // One question at most: the write after a yes does not ask again, nor the next check.
    await checkWatchedFiles(P);
    expect(confirm).toHaveBeenCalledTimes(hasEdits ? 1 : 0);
    stop();
  });
});
