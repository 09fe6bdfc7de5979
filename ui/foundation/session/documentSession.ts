// A screen's session over the project files it edits: reads and writes in each file's turn through
// the outside-edit helper, the edit counter, the unsaved flag, and saves that leave the edits made
// while they ran unsaved. The screen keeps its document; the session keeps the bookkeeping.
//
//   const session = new DocumentSession("/games/quest", (dirty) => shell.setDirty(dirty));
//   const text = await session.read("YAML/Actors.yaml");
//   session.edited();                                  // after each change of the document
//   await session.save(async () => {
//     if ((await session.write("YAML/Actors.yaml", textOf(doc))) === "kept") return reload();
//     return ["YAML/Actors.yaml"];
//   });
//   const stop = session.watch("YAML/Actors.yaml", { reload: show, overwrite: save });
import type { SaveHandler, ScreenHistory } from "./screenContract";
import { readWatchedFile, watchFile, writeWatchedFile, type WatchedWrite } from "../host/outsideEdits";
import { inFileTurn } from "../host/fileQueue";

/** What the focus check does with a watched file another program changed. */
export interface SessionFileOwner {
  /** Shows the text on disk in place of the document (its edits dropped). */
  reload(text: string): void;
  /** Writes the document over the file. */
  overwrite(): Promise<unknown>;
}

/** The part of the screen contract a session plugs into. */
export interface SessionContract {
  onRegisterSave: (save: SaveHandler) => void;
  onRegisterHistory?: (history: ScreenHistory | null) => void;
}

export class DocumentSession {
  private edits = 0;
  private unsaved = false;
  private savesUnderWay = 0;
  private lastSave: Promise<unknown> = Promise.resolve();
  private readonly listeners = new Set<() => void>();

  /** `report` hears of every edit (true), also one made while a save runs, and of each clean (false). */
  constructor(
    readonly projectPath: string,
    private readonly report: (dirty: boolean) => void,
  ) {}

  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  readonly isDirty = (): boolean => this.unsaved;

  /** How many edits were made; a number taken before an async step tells whether one came since. */
  editCount(): number {
    return this.edits;
  }

  /** Counts an edit of the document and marks it unsaved; answers the edit's number. */
  edited(): number {
    this.edits += 1;
    this.report(true);
    this.setUnsaved(true);
    return this.edits;
  }

  /**
   * An edit of a document that compares itself with the text it was last saved as: back at that
   * text it is clean again, unless a save runs (the file is changing under it).
   */
  editedTo(matchesSaved: boolean): void {
    if (matchesSaved && this.savesUnderWay === 0) this.markClean();
    else this.edited();
  }

  /** The document matches its files again (loaded, reloaded, or its only edit taken back). */
  markClean(): void {
    if (!this.unsaved) return;
    this.report(false);
    this.setUnsaved(false);
  }

  private setUnsaved(unsaved: boolean): void {
    if (this.unsaved === unsaved) return;
    this.unsaved = unsaved;
    for (const listener of this.listeners) listener();
  }

  /** Reads a project file in its turn and remembers it as the text the document came from. */
  read(file: string): Promise<string> {
    return inFileTurn(this.projectPath, file, () => readWatchedFile(this.projectPath, file));
  }

  /** Writes over a file that was read, in its turn; "kept": the user kept another program's text. */
  write(file: string, text: string): Promise<WatchedWrite> {
    return writeWatchedFile(this.projectPath, file, text);
  }

  /**
   * Runs a save after the ones before it (at once when none runs, so that it takes the document
   * as it is now). When it succeeds the document counts as saved, unless an edit came while it
   * ran: that edit is in no file, so it stays unsaved (and is reported again).
   */
  save<T>(task: () => Promise<T>): Promise<T> {
    const start = async (): Promise<T> => {
      try {
        const mark = this.edits;
        const result = await task();
        if (this.edits === mark) this.markClean();
        else this.report(true);
        return result;
      } finally {
        this.savesUnderWay -= 1;
      }
    };
    const idle = this.savesUnderWay === 0;
    this.savesUnderWay += 1;
    const run = idle ? start() : this.lastSave.then(start);
    this.lastSave = run.catch(() => {});
    return run;
  }

  /** Lets the focus check reload or overwrite a file the document came from; the answer stops it. */
  watch(file: string, owner: SessionFileOwner): () => void {
    return watchFile(this.projectPath, file, {
      hasEdits: this.isDirty,
      reload: (text) => owner.reload(text),
      overwrite: () => owner.overwrite(),
    });
  }
}

/** Hands the screen's save and history to the shell; the answer takes the history back. */
export function plugIntoShell(contract: SessionContract, save: SaveHandler, history?: ScreenHistory): () => void {
  contract.onRegisterSave(save);
  if (!history || !contract.onRegisterHistory) return () => {};
  const register = contract.onRegisterHistory;
  register(history);
  return () => register(null);
}
