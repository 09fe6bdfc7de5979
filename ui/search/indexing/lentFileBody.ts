// A map file read by a worker through the lent channel: a deflated answer is fingerprinted by its
// bytes as they came, and inflated only when its text is wanted.
import { answerValue, callLent, type LentAnswer, type LentChannel } from "../../foundation/host/lentChannel";
import type { FileBody } from "./fileReader";
import { fingerprintOfDeflated } from "./fingerprint";

export function fileBodyOf(answer: LentAnswer): FileBody {
  return {
    fingerprint: answer.deflated ? fingerprintOfDeflated(answer.chunks) : undefined,
    text: async () => {
      const text = await answerValue(answer);
      if (typeof text !== "string") throw "The file's answer is not a text.";
      return text;
    },
  };
}

export async function readLentFile(channel: LentChannel, projectPath: string, relativePath: string): Promise<FileBody> {
  return fileBodyOf(await callLent(channel, "read_project_file", { projectPath, relativePath }));
}
