// Small hostile files in a downloaded project must not take the host's memory or the user's
// disk: under a limit of its address space the test host answers each with an error (or as
// for an unreadable file), its peak memory stays small, it writes nothing, and it serves on.
import { execFileSync } from "node:child_process";
import {
  lstatSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  rmSync,
  truncateSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, relative } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDevhost, type CallResult, type Devhost } from "./harness";

const MiB = 1 << 20;
// As a user's session might set it: about 2.9 GiB.
const addressSpaceKiB = 3_000_000;

/** Every entry below `folder`, with each file's size and time and each link's target. */
function snapshot(folder: string): string[] {
  const seen: string[] = [];
  const walk = (dir: string) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      const st = lstatSync(path);
      if (st.isDirectory()) {
        seen.push(`${relative(folder, path)}/`);
        walk(path);
      } else {
        const link = st.isSymbolicLink() ? ` -> ${readlinkSync(path)}` : "";
        seen.push(`${relative(folder, path)} ${st.size} ${st.mtimeMs}${link}`);
      }
    }
  };
  walk(folder);
  return seen.sort();
}

/** The host's peak resident memory since the last reset, in MiB. */
function peakMiB(host: Devhost): number {
  const status = readFileSync(`/proc/${host.pid}/status`, "utf8");
  return Number(/VmHWM:\s+(\d+) kB/.exec(status)![1]) / 1024;
}

/** Starts counting the host's peak memory afresh from what it holds now. */
function resetPeak(host: Devhost): void {
  writeFileSync(`/proc/${host.pid}/clear_refs`, "5");
}

/** A file of `size` zero bytes that takes no room on the disk, with the folders it needs. */
function sparseFile(project: string, file: string, size: number): void {
  mkdirSync(dirname(join(project, file)), { recursive: true });
  writeFileSync(join(project, file), "");
  truncateSync(join(project, file), size);
}

/** A Scripts data file of one record whose text inflates to `size` bytes, made by Ruby. */
function scriptsBomb(file: string, size: number): void {
  const dump = "File.binwrite(ARGV[0], Marshal.dump([[1, 'Bomb', Zlib::Deflate.deflate(' ' * ARGV[1].to_i)]]))";
  execFileSync("ruby", ["-rzlib", "-e", dump, file, String(size)]);
}

/** A Marshal file of `count` empty strings: a few bytes each on disk, far more once read. */
function manyStrings(file: string, count: number): void {
  const length = Buffer.from([3, count & 0xff, (count >> 8) & 0xff, (count >> 16) & 0xff]);
  writeFileSync(file, Buffer.concat([Buffer.from([4, 8, 0x5b]), length, Buffer.alloc(count * 2, '"\0')]));
}

describe("velk-devhost with hostile inputs under a memory limit", () => {
  let host: Devhost;
  let root: string;
  beforeAll(async () => {
    root = mkdtempSync(join(tmpdir(), "velk-bounds-"));
    host = await startDevhost({ maxVirtualMemoryKiB: addressSpaceKiB });
  });
  afterAll(async () => {
    await host?.stop();
    rmSync(root, { recursive: true, force: true });
  });

  interface Row {
    name: string;
    /** Fills the project folder with the hostile file. */
    make(project: string): void;
    command: string;
    args?: Record<string, unknown>;
    /** The answer; for the files the host takes as unreadable, the answer with an unreadable one. */
    answer: (project: string, unreadable: () => Promise<CallResult>) => Promise<CallResult> | CallResult;
    /** Makes the file unreadable, for rows whose answer is the unreadable file's. */
    spoil?(project: string): void;
    /** The most the host may hold meanwhile beyond what it held before, in MiB. */
    extraMiB: number;
  }

  const tooLarge = (project: string, file: string): CallResult => ({
    status: 400,
    body: `Failed to read ${join(project, file)}: the file is larger than 256 MiB, the most a text read takes`,
  });
  // Each JSON file the host reads, as a size bomb and as a depth bomb: answered as an unreadable one.
  const jsonFiles = [
    { file: ".velk-sync.json", command: "check_project_sync", what: "a sync record" },
    { file: "mkxp.json", command: "check_playtest_status", what: "runner settings" },
  ];
  const bombs = [
    { how: "of 20 MB of brackets", size: 20 * MiB },
    { how: "nested a million deep", size: MiB - 1 },
  ];
  const jsonRows: Row[] = jsonFiles.flatMap(({ file, command, what }) =>
    bombs.map(({ how, size }) => ({
      name: `${what} ${how}`,
      make: (p: string) => writeFileSync(join(p, file), "[".repeat(size)),
      command,
      answer: (_: string, unreadable: () => Promise<CallResult>) => unreadable(),
      spoil: (p: string) => writeFileSync(join(p, file), "not json"),
      extraMiB: 16,
    })),
  );
  const rows: Row[] = [
    ...jsonRows,
    {
      name: "a script that inflates past the most a script may hold",
      make: (p) => {
        writeFileSync(join(p, "Game.rxproj"), "");
        mkdirSync(join(p, "Data"));
        mkdirSync(join(p, "YAML"));
        scriptsBomb(join(p, "Data/Scripts.rxdata"), 300 * MiB);
        mkdirSync(join(p, "Scripts"));
        writeFileSync(join(p, "Scripts/0001_Old.rb"), "p :old\n");
      },
      command: "run_rvpacker",
      args: { action: "unpack" },
      answer: () => ({
        status: 400,
        body: "Failed to decompress script 'Bomb' (id: 1): script text larger than 256 MiB",
      }),
      extraMiB: 256 + 64,
    },
    {
      name: "a Base64 read of a 600 MB picture",
      make: (p) => sparseFile(p, "Graphics/Tilesets/Huge.png", 600 * 1000 * 1000),
      command: "read_file_base64",
      args: { relativePath: "Graphics/Tilesets/Huge.png" },
      answer: (p) => tooLarge(p, "Graphics/Tilesets/Huge.png"),
      extraMiB: 16,
    },
    {
      name: "a pack of a 300 MB YAML file",
      make: (p) => {
        writeFileSync(join(p, "Game.rvproj2"), "");
        mkdirSync(join(p, "Data"));
        sparseFile(p, "YAML/Huge.yaml", 300 * 1000 * 1000);
      },
      command: "run_rvpacker",
      args: { action: "pack" },
      answer: (p) => tooLarge(p, "YAML/Huge.yaml"),
      extraMiB: 16,
    },
  ];

  it.each(rows)("answers $name and serves on", async (row) => {
    const project = mkdtempSync(join(root, "project-"));
    row.make(project);
    const call = () => host.call(row.command, { projectPath: project, ...row.args });
    const before = snapshot(project);
    resetPeak(host);
    const held = peakMiB(host);
    const answer = await call();
    const peak = peakMiB(host) - held;
    expect(snapshot(project)).toEqual(before);
    expect(peak).toBeLessThan(row.extraMiB);
    const unreadable = async () => {
      row.spoil!(project);
      return call();
    };
    expect(answer).toEqual(await row.answer(project, unreadable));
    expect(await host.call("get_default_project_path")).toEqual({ status: 200, body: null });
    rmSync(project, { recursive: true, force: true });
  });

  // Files whose values take far more memory than their bytes, converted side by side: a worker
  // that runs out of memory fails its file with an error, and the host goes on answering.
  it("fails a conversion that runs out of memory with an error and serves on", async () => {
    const project = mkdtempSync(join(root, "project-"));
    writeFileSync(join(project, "Game.rxproj"), "");
    mkdirSync(join(project, "Data"));
    for (let map = 1; map <= 8; map++) manyStrings(join(project, `Data/Map00${map}.rxdata`), 10_000_000);
    const answer = await host.call("run_rvpacker", { projectPath: project, action: "unpack" });
    expect(answer.status).toBe(400);
    expect(answer.body).toMatch(
      new RegExp(`^Failed to unpack ${project}/Data/Map00[1-8]\\.rxdata: not enough memory$`),
    );
    expect(await host.call("get_default_project_path")).toEqual({ status: 200, body: null });
    const listed = await host.call("list_project_files", { projectPath: project, subDir: "Data" });
    expect(listed).toEqual({ status: 200, body: Array.from({ length: 8 }, (_, k) => `Map00${k + 1}.rxdata`) });
    rmSync(project, { recursive: true, force: true });
  });
});
