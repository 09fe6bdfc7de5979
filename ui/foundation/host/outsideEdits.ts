// Outside-edit write helper: the one way a screen writes a project file it has read, so that a
// change another program made meanwhile (a text editor, git, the engine's own editor) is never
// overwritten silently.
//
//   const text = await readWatchedFile(projectPath, "Scripts/0001_Main.rb");
//   ...
//   if ((await writeWatchedFile(projectPath, "Scripts/0001_Main.rb", edited)) === "kept") {
//     // The user chose the text on disk: load it again instead of the edits.
//   }
//
// - `readWatchedFile` reads like `readProjectFile` and remembers what it read (a missing file is
//   remembered as missing, then rejects as usual).
// - `writeWatchedFile` compares the file on disk with what the page read first. When another
//   program changed it, it asks the yes/no question "overwrite?"; no answers "kept" and writes
//   nothing. It rejects with the error text when the write fails, and when the project folder
//   itself is gone (so that nothing is written outside a project). It runs in the file's turn
//   (`inFileTurn`), after the reads and writes of the file queued before it.
// - `watchFile(projectPath, file, owner)` (→ stop function) lets the shell's focus check
//   (`checkWatchedFiles`) reload a file that changed outside: silently when the owner holds no
//   edits, otherwise after the same question (yes: `owner.overwrite()`, no: `owner.reload(text)`).
// - `writeWatchedChange` is for changes written the moment they are made (a rename, a fold): a
//   "kept" rejects with `KeptOnDisk`, so that callers that report failures report this too.
//   `writeWatchedChangeInTurn` is the same for a step that already holds the file's turn.
import { i18n } from "../page/i18n";
import { hostBridge } from "./bridge";
import { LARGE_TEXT } from "./largeTextCalls";
import { callOffThread } from "./largeTextClient";
import { askYesNo, checkProjectSync, isMissingFileError, readProjectFile, writeProjectFile } from "./services";
import { fileTurnPending, inFileTurn } from "./fileQueue";
import { runInSlices } from "../model/slices";
import { hashSteps, type TextPrint } from "./textFingerprint";

export type WatchedWrite = "written" | "kept";

export interface WatchedFileOwner {
  /** Whether the page holds edits of the file that are not written yet. */
  hasEdits(): boolean;
  /** Shows the text on disk in place of the page's (the edits are dropped). */
  reload(text: string): void;
  /** Writes the page's edits over the file. */
  overwrite(): Promise<unknown>;
}

/** What the page last read or wrote: a fingerprint of the text, or the file's absence. */
type Seen = ({ kind: "text" } & TextPrint) | { kind: "missing" };

const seen = new Map<string, Seen>();
const owners = new Map<string, WatchedFileOwner>();
let checking: Promise<void> | null = null;

function keyOf(projectPath: string, file: string): string {
  return `${projectPath}\u0000${file}`;
}

const printOf = async (text: string): Promise<TextPrint> => ({
  length: text.length,
  hash: await runInSlices(hashSteps(text)),
});

async function fingerprint(text: string): Promise<Seen> {
  return { kind: "text", ...(await printOf(text)) };
}

function sameAs(a: Seen, b: Seen): boolean {
  if (a.kind === "missing" || b.kind === "missing") return a.kind === b.kind;
  return a.length === b.length && a.hash === b.hash;
}

const unreadable = (error: unknown): Seen | null => (isMissingFileError(error) ? { kind: "missing" } : null);

/**
 * The fingerprint of a large file as it is on disk now, taken by the large-text worker where there
 * is one, so that the file's text does not come to the page's thread at all.
 */
async function diskPrint(projectPath: string, file: string): Promise<Seen | null> {
  const bridge = hostBridge();
  const onPage = async () => printOf(await readProjectFile(projectPath, file));
  try {
    const call = { kind: "fingerprint", projectPath, relativePath: file } as const;
    const print = (await (bridge ? callOffThread(bridge, call, onPage) : onPage())) as TextPrint;
    return { kind: "text", length: print.length, hash: print.hash };
  } catch (error) {
    return unreadable(error);
  }
}

/** The file as it is on disk now; `text` is absent for a missing or unreadable file. */
async function readDisk(projectPath: string, file: string): Promise<{ seen: Seen | null; text?: string }> {
  try {
    const text = await readProjectFile(projectPath, file);
    return { seen: await fingerprint(text), text };
  } catch (error) {
    // An unreadable file (say, text that is no longer UTF-8) differs from anything read.
    return { seen: unreadable(error) };
  }
}

/** Reads a project file and remembers it as the text the page works on. */
export async function readWatchedFile(projectPath: string, file: string): Promise<string> {
  try {
    const text = await readProjectFile(projectPath, file);
    seen.set(keyOf(projectPath, file), await fingerprint(text));
    return text;
  } catch (error) {
    if (isMissingFileError(error)) seen.set(keyOf(projectPath, file), { kind: "missing" });
    throw error;
  }
}

function outsideChangeQuestion(file: string): Promise<boolean> {
  return askYesNo(i18n.t("app.outsideChangePrompt", { file }));
}

async function projectFolderExists(projectPath: string): Promise<boolean> {
  // The host knows no engine only for a folder that does not exist.
  const sync = await checkProjectSync(projectPath);
  return sync.engine_type !== "unknown" || sync.has_yaml || sync.has_data;
}

async function writeNow(projectPath: string, file: string, content: string): Promise<WatchedWrite> {
  const key = keyOf(projectPath, file);
  const before = seen.get(key);
  if (before) {
    const large = before.kind === "text" && before.length > LARGE_TEXT;
    const disk = large ? { seen: await diskPrint(projectPath, file) } : await readDisk(projectPath, file);
    if (disk.seen?.kind === "missing" && before.kind === "text" && !(await projectFolderExists(projectPath))) {
      throw i18n.t("app.projectFolderMissing", { path: projectPath });
    }
    if (!disk.seen || !sameAs(disk.seen, before)) {
      if (!(await outsideChangeQuestion(file))) {
        // The answer holds for this text on disk: the focus check does not ask about it again.
        if (disk.seen) seen.set(key, disk.seen);
        return "kept";
      }
    }
  }
  // Known before the write, so that no check between the write and this record sees a change.
  const written = await fingerprint(content);
  await writeProjectFile(projectPath, file, content);
  seen.set(key, written);
  return "written";
}

/**
 * Writes `content` over a file the page read, asking first when another program changed it
 * meanwhile. "kept": the user kept the file on disk and nothing was written.
 */
export function writeWatchedFile(projectPath: string, file: string, content: string): Promise<WatchedWrite> {
  return inFileTurn(projectPath, file, () => writeNow(projectPath, file, content));
}

/**
 * The rejection of a change the user declined to write over another program's text: nothing was
 * written, and the screen loads the file again. Its message says so.
 */
export class KeptOnDisk extends Error {
  constructor(readonly file: string) {
    super(i18n.t("app.outsideChangeKept", { file }));
    this.name = "KeptOnDisk";
  }
}

export function isKeptOnDisk(error: unknown): error is KeptOnDisk {
  return error instanceof KeptOnDisk;
}

/** `writeWatchedFile` for a change that must be written now: a "kept" rejects with `KeptOnDisk`. */
export function writeWatchedChange(projectPath: string, file: string, content: string): Promise<void> {
  return inFileTurn(projectPath, file, () => writeWatchedChangeInTurn(projectPath, file, content));
}

/**
 * `writeWatchedChange` for a read-change-write step already running in the file's turn, which a
 * turn of its own would wait for forever.
 */
export async function writeWatchedChangeInTurn(projectPath: string, file: string, content: string): Promise<void> {
  if ((await writeNow(projectPath, file, content)) === "kept") throw new KeptOnDisk(file);
}

/** Forgets every text read: each test starts from a page that has read nothing. */
export function forgetWatchedFiles(): void {
  seen.clear();
}

/** Lets the focus check reload or overwrite the file; the returned function stops it. */
export function watchFile(projectPath: string, file: string, owner: WatchedFileOwner): () => void {
  const key = keyOf(projectPath, file);
  owners.set(key, owner);
  return () => {
    if (owners.get(key) === owner) owners.delete(key);
  };
}

async function checkOne(projectPath: string, file: string, owner: WatchedFileOwner): Promise<void> {
  const key = keyOf(projectPath, file);
  const before = seen.get(key);
  // A write under way settles the file itself.
  if (!before || fileTurnPending(projectPath, file)) return;
  const disk = await readDisk(projectPath, file);
  // A file that went away or cannot be read has nothing to show; a save asks about it.
  if (disk.text === undefined || !disk.seen || sameAs(disk.seen, before)) return;
  // Either answer settles this text on disk: the write that follows a yes does not ask again.
  const overwrite = owner.hasEdits() && (await outsideChangeQuestion(file));
  seen.set(key, disk.seen);
  if (overwrite) await owner.overwrite();
  else owner.reload(disk.text);
}

async function checkAll(projectPath: string): Promise<void> {
  const prefix = `${projectPath}\u0000`;
  for (const [key, owner] of [...owners]) {
    if (!key.startsWith(prefix) || owners.get(key) !== owner) continue;
    try {
      await checkOne(projectPath, key.slice(prefix.length), owner);
    } catch (error) {
      console.error("Outside change check failed:", error);
    }
  }
}

/**
 * Compares every watched file of the project with the disk (when the window regains focus).
 * One check at a time: the question's own dialog takes and gives back the focus.
 */
export function checkWatchedFiles(projectPath: string): Promise<void> {
  if (checking) return checking;
  checking = checkAll(projectPath).finally(() => {
    checking = null;
  });
  return checking;
}
