// Test stand-ins: an in-memory project behind the command services, and the check of a screen's
// write over a file another program changed.
import { act, waitFor } from "@testing-library/react";
import { expect, vi } from "vitest";
import type { PlaytestStatus, ProjectSyncStatus, ScriptFileEntry } from "../host/services";
import type { ValueEntry } from "../host/values/hostValues";
import { plainEntryOf } from "./taggedValues";

export interface FakeProject {
  files: Map<string, string>;
  sync: ProjectSyncStatus;
  playtest: PlaytestStatus;
  /** Relative paths whose writes fail. */
  failWrites: Set<string>;
  pick: string | null;
  confirmAnswer: boolean;
  /** Every write and conversion, in order. */
  log: string[];
  rvpackerResult: () => Promise<string>;
  /** Awaited before each write lands, to hold a save open. */
  beforeWrite: () => Promise<void>;
  /** Every write tried, from when it began, as the services log them. */
  pageWrites: { relativePath: string; ended: boolean }[];
}

function freshProject(): FakeProject {
  return {
    files: new Map(),
    sync: { has_yaml: true, has_data: true, rvdata_newer: false, engine_type: "vxace" },
    playtest: {
      available: true,
      runner_name: "mkxp-z",
      runner_type: "mkxp-z",
      runner_path: "/usr/bin/mkxp-z",
      runner_from_project: false,
    },
    failWrites: new Set(),
    pick: null,
    confirmAnswer: true,
    log: [],
    rvpackerResult: async () => "done",
    beforeWrite: async () => {},
    pageWrites: [],
  };
}

export const project: FakeProject = freshProject();

export function resetProject(): void {
  Object.assign(project, freshProject());
  for (const fn of Object.values(fakeServices)) (fn as { mockClear?: () => void }).mockClear?.();
}

function namesUnder(folder: string): string[] {
  return [...project.files.keys()]
    .filter((path) => path.startsWith(folder))
    .map((path) => path.slice(folder.length))
    .sort();
}

export const fakeServices = {
  getDefaultProjectPath: vi.fn(async () => null),
  selectProjectDirectory: vi.fn(async () => project.pick),
  checkProjectSync: vi.fn(async () => ({ ...project.sync })),
  detectEngineType: vi.fn(async () => "vxace" as const),
  dismissProjectSync: vi.fn(async () => {}),
  checkPlaytestStatus: vi.fn(async () => project.playtest),
  runPlaytest: vi.fn(async () => "Launched mkxp-z"),
  runRvpacker: vi.fn(async (action: string) => {
    project.log.push(`rvpacker ${action}`);
    return project.rvpackerResult();
  }),
  listYamlFiles: vi.fn(async () => namesUnder("YAML/")),
  listScriptFiles: vi.fn(async (): Promise<ScriptFileEntry[]> =>
    namesUnder("Scripts/").map((filename) => ({
      filename,
      is_empty: (project.files.get(`Scripts/${filename}`) ?? "").trim() === "",
    })),
  ),
  readProjectFile: vi.fn(async (_path: string, relativePath: string) => {
    const text = project.files.get(relativePath);
    if (text === undefined) throw `File does not exist: ${relativePath}`;
    return text;
  }),
  readProjectValues: vi.fn(
    async (_path: string, relativePaths: readonly string[], leaveOut: readonly string[]): Promise<ValueEntry[]> =>
      relativePaths.map((relativePath) => {
        const text = project.files.get(relativePath);
        return text === undefined
          ? { unreadable: `File does not exist: ${relativePath}` }
          : plainEntryOf(text, leaveOut);
      }),
  ),
  writeProjectFile: vi.fn(async (_path: string, relativePath: string, content: string) => {
    const write = { relativePath, ended: false };
    project.pageWrites.push(write);
    try {
      await project.beforeWrite();
      if (project.failWrites.has(relativePath))
        throw `Failed to write ${relativePath}: Permission denied (os error 13)`;
      project.log.push(`write ${relativePath}`);
      project.files.set(relativePath, content);
    } finally {
      write.ended = true;
    }
  }),
  listProjectFiles: vi.fn(async (_path: string, subDir: string) =>
    namesUnder(subDir === "" ? "" : `${subDir}/`).filter((name) => !name.includes("/")),
  ),
  projectWriteCount: vi.fn(() => project.pageWrites.length),
  projectWritesSince: vi.fn((_path: string, count: number) =>
    project.pageWrites.slice(count).map((write) => write.relativePath),
  ),
  settledWriteCount: vi.fn(() => {
    const open = project.pageWrites.findIndex((write) => !write.ended);
    return open < 0 ? project.pageWrites.length : open;
  }),
  readFileBase64: vi.fn(async () => ""),
  clearProjectCaches: vi.fn(),
  openProjectFolder: vi.fn(async () => {}),
  openExternalUrl: vi.fn(async () => {}),
  askYesNo: vi.fn(async () => project.confirmAnswer),
};

/** A screen that writes a file it read, for `checkOutsideChange`. */
export interface OutsideChangeCase {
  name: string;
  file: string;
  /** Mounts the screen and lets it read the file. */
  open: () => Promise<OutsideChangeScreen>;
  /** The other program's change; what the screen shows of it holds "Outside". */
  outside: (text: string) => string;
  /** Checks the file after a yes. */
  written: (text: string) => void;
}

export interface OutsideChangeScreen {
  /** The user's change, written at once or saved (inside `act` where it changes the screen). */
  write: () => Promise<unknown>;
  /** What the screen shows of the file (none for an operation whose callers show it). */
  shows?: () => string;
  /** What the screen said last (its status line, notice, or the error it shows). */
  said: () => string;
}

/**
 * Another program changes the file after the screen read it, then the screen writes: the question
 * comes; no leaves the other program's text, and the screen shows it and says so; yes writes.
 */
export async function checkOutsideChange(row: OutsideChangeCase, yes: boolean): Promise<void> {
  const shown = await row.open();
  const changed = row.outside(project.files.get(row.file) ?? "");
  expect(changed).toContain("Outside");
  project.files.set(row.file, changed);
  project.confirmAnswer = yes;
  // A refused change rejects; what counts is what the screen shows and says.
  await Promise.resolve(shown.write()).catch(() => undefined);
  await waitFor(() =>
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(
      expect.stringContaining(`${row.file} was changed by another program`),
    ),
  );
  const kept = `${row.file} was changed by another program and stays as it is`;
  if (yes) {
    await waitFor(() => row.written(project.files.get(row.file)!));
    expect(shown.said()).not.toContain(kept);
    return;
  }
  await waitFor(() => expect(shown.said()).toContain(kept));
  if (shown.shows) await waitFor(() => expect(shown.shows!()).toContain("Outside"));
  expect(project.files.get(row.file)).toBe(changed);
  expect(fakeServices.askYesNo).toHaveBeenCalledTimes(1);
}

/** Starts a save, runs `edit` while its write is held open, then lets the write land and waits for the save. */
export async function editWhileSaving(save: () => Promise<unknown>, edit: () => void): Promise<void> {
  let release: (() => void) | undefined;
  project.beforeWrite = () => new Promise((resolve) => (release = resolve));
  let saving!: Promise<unknown>;
  act(() => void (saving = save()));
  await waitFor(() => expect(release).toBeDefined());
  edit();
  await act(async () => {
    release!();
    await saving;
  });
  project.beforeWrite = async () => {};
}
