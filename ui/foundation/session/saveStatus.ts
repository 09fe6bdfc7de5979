// The status line of a screen's save: what the last save did, the success cleared after a while,
// and the save's write of the screen's file, said on that line.
//
//   const line = useSaveStatus(session, { savedText, failedText });
//   const save = () => line.write("YAML/System.yaml", () => textOf(doc), showDiskText);
import { useEffect, useMemo, useRef, useState } from "react";
import type { SavedFiles } from "./screenContract";
import { errorText } from "../host/bridge";
import type { DocumentSession } from "./documentSession";

const STATUS_MS = 3000;

export interface Status {
  type: "success" | "error" | "info";
  text: string;
}

export interface SaveTexts {
  savedText: () => string;
  failedText: (error: string) => string;
  /** How long a success is shown; `STATUS_MS` when absent. */
  successMs?: number;
}

export interface SaveStatusLine {
  status: Status | null;
  setStatus: (status: Status | null) => void;
  /**
   * Writes the text (taken when the write starts) over the file; a failure is said and passed on.
   * When the user keeps another program's change, `kept` shows the text on disk instead.
   */
  write: (file: string, text: () => string, kept: () => Promise<void>) => Promise<SavedFiles>;
}

export function useSaveStatus(session: DocumentSession, texts: SaveTexts): SaveStatusLine {
  const [status, setStatus] = useState<Status | null>(null);
  const latest = useRef(texts);
  latest.current = texts;

  useEffect(() => {
    if (status?.type !== "success") return;
    const timer = setTimeout(() => setStatus(null), latest.current.successMs ?? STATUS_MS);
    return () => clearTimeout(timer);
  }, [status]);

  const write = useMemo(
    () =>
      async (file: string, text: () => string, kept: () => Promise<void>): Promise<SavedFiles> => {
        try {
          if ((await session.write(file, text())) === "kept") {
            await kept();
            return [];
          }
        } catch (error) {
          setStatus({ type: "error", text: latest.current.failedText(errorText(error)) });
          throw error;
        }
        setStatus({ type: "success", text: latest.current.savedText() });
        return [file];
      },
    [session],
  );
  return { status, setStatus, write };
}
