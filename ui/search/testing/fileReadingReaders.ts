// Readers that read and write each file by path themselves, as the reading workers do with the
// channel the bridge lends them, here on the test's thread through the page's file commands; the
// second set gets every answer deflated, as the host sends large ones.
import { readProjectFile, writeProjectFile } from "../../foundation/host/services";
import { answerFileRead, answerRead, isFileRequest, type FileRead } from "../indexing/fileReader";
import { fileBodyOf } from "../indexing/lentFileBody";
import type { FileReaders } from "../indexing/readerPool";
import { HeldChanges } from "../replace/changeJob";

function readersWith(read: FileRead): FileReaders {
  const changes = new HeldChanges({ read, write: writeProjectFile });
  return {
    readFiles: true,
    read: async (request) => (isFileRequest(request) ? answerFileRead(request, read) : answerRead(request)),
    change: (request) => changes.changeHeld(request),
  };
}

/** `text`'s answer as the host deflates it, in pieces of `piece` bytes. */
export async function deflatedPieces(text: string, piece = 7): Promise<Uint8Array<ArrayBuffer>[]> {
  const stream = new Response(JSON.stringify(text)).body!.pipeThrough(new CompressionStream("deflate-raw"));
  const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  const pieces: Uint8Array<ArrayBuffer>[] = [];
  for (let at = 0; at < bytes.length; at += piece) pieces.push(bytes.slice(at, at + piece));
  return pieces;
}

export const fileReadingReaders = readersWith(readProjectFile);

export const deflatedFileReaders = readersWith(async (projectPath, relativePath) => {
  const text = await readProjectFile(projectPath, relativePath);
  return fileBodyOf({ chunks: await deflatedPieces(text), deflated: true });
});
