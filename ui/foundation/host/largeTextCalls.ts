// What the large-text worker answers: a command call made from the worker, so that a text of many
// megabytes is turned into the call's body, or taken out of the answer, there; or the fingerprint
// of a file it reads itself, so that the file's text never reaches the page's thread. Answers and
// errors are the bridge's.
import { errorText } from "./errorText";
import { invokeLent, type LentChannel } from "./lentChannel";
import { runSteps } from "../model/slices";
import { hashSteps, type TextPrint } from "./textFingerprint";

/** Texts longer than this go through the worker; shorter ones keep the page's own path. */
export const LARGE_TEXT = 4 << 20;

export type TextCall =
  | { kind: "invoke"; cmd: string; args: Record<string, unknown> }
  | { kind: "fingerprint"; projectPath: string; relativePath: string };

export type TextAnswer = { value: unknown } | { error: string };

async function fingerprintOf(channel: LentChannel, projectPath: string, relativePath: string): Promise<TextPrint> {
  const text = await invokeLent(channel, "read_project_file", { projectPath, relativePath });
  if (typeof text !== "string") throw "The file's answer is not a text.";
  return { length: text.length, hash: runSteps(hashSteps(text)) };
}

export async function answerTextCall(channel: LentChannel, call: TextCall): Promise<TextAnswer> {
  try {
    if (call.kind === "invoke") return { value: await invokeLent(channel, call.cmd, call.args) };
    return { value: await fingerprintOf(channel, call.projectPath, call.relativePath) };
  } catch (error) {
    return { error: errorText(error) };
  }
}

/** Whether a call's arguments carry a text long enough to build its body off the page's thread. */
export function carriesLargeText(args: Record<string, unknown> | undefined): boolean {
  return (
    args !== undefined && Object.values(args).some((value) => typeof value === "string" && value.length > LARGE_TEXT)
  );
}
