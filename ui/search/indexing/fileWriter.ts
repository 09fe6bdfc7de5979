// A replacement's write of a file made by a reader (a worker with the lent channel), with the
// digest of the text it wrote made in the same pass: the page then neither builds the write's body
// of many megabytes nor sends the text to be parsed again for the index.
import { errorText } from "../../foundation/bridge";
import { answerRead, type FileKind, type ReadAnswer } from "./fileReader";

export interface WriteRequest {
  kind: FileKind;
  projectPath: string;
  relativePath: string;
  text: string;
  /** False: the caller knows what the text reads as, and only the write is wanted. */
  digest?: boolean;
}

/** `error`: nothing was written. Otherwise the file was written; `digest` is its text's, when made. */
export type WriteAnswer = { error: string } | { digest?: ReadAnswer };

export type FileWrite = (projectPath: string, relativePath: string, text: string) => Promise<unknown>;

export async function answerFileWrite(
  { kind, projectPath, relativePath, text, digest }: WriteRequest,
  write: FileWrite,
): Promise<WriteAnswer> {
  try {
    await write(projectPath, relativePath, text);
  } catch (error) {
    return { error: errorText(error) };
  }
  if (digest === false) return {};
  try {
    return { digest: answerRead({ kind, text }) };
  } catch {
    // Written all the same: the index reads the file again instead.
    return {};
  }
}
