// The status line of a screen's save: what the last save did, the success cleared after a while.
import { useEffect, useState } from "react";
import type { SavedFiles } from "../screenContract";
import { errorText } from "../bridge";
import type { DocumentSession } from "./documentSession";

export const STATUS_MS = 3000;

export interface Status {
  type: "success" | "error" | "info";
  text: string;
}

export function useSaveStatus(): [Status | null, (status: Status | null) => void] {
  const [status, setStatus] = useState<Status | null>(null);
  useEffect(() => {
    if (status?.type !== "success") return;
    const timer = setTimeout(() => setStatus(null), STATUS_MS);
    return () => clearTimeout(timer);
  }, [status]);
  return [status, setStatus];
}

export interface StatusWrite {
  session: DocumentSession;
  file: string;
  /** The document's text, taken when the write starts. */
  text: () => string;
  savedText: () => string;
  failedText: (error: string) => string;
  setStatus: (status: Status) => void;
  /** Shows the text on disk after the user kept another program's change. */
  kept: () => Promise<void>;
}

/** A save's write of one file, said on the status line; a failure is said and passed on. */
export async function writeWithStatus(write: StatusWrite): Promise<SavedFiles> {
  try {
    if ((await write.session.write(write.file, write.text())) === "kept") {
      await write.kept();
      return [];
    }
  } catch (error) {
    write.setStatus({ type: "error", text: write.failedText(errorText(error)) });
    throw error;
  }
  write.setStatus({ type: "success", text: write.savedText() });
  return [write.file];
}
