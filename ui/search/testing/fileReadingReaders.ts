// Readers that read each file by path themselves, as the reading workers do with the channel the
// bridge lends them, here on the test's thread through the page's file reads.
import { readProjectFile } from "../../foundation/services";
import { answerFileRead, answerRead, isFileRequest } from "../indexing/fileReader";
import type { FileReaders } from "../indexing/readerPool";

export const fileReadingReaders: FileReaders = {
  readFiles: true,
  read: async (request) => (isFileRequest(request) ? answerFileRead(request, readProjectFile) : answerRead(request)),
};
