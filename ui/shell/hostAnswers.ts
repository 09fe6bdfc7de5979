// The host answers in English. Answers of a known form are shown as the catalogue's own sentence
// with the same figures; any other text is shown as it is.
import i18next from "i18next";
import { errorText } from "../foundation/host/bridge";

interface AnswerForm {
  pattern: RegExp;
  key: string;
  /** The catalogue placeholder each captured group fills, in order. */
  fields: readonly string[];
}

const FORMS: readonly AnswerForm[] = [
  {
    pattern: /^Successfully packed (\d+) files to Data\/ \(\*\.(\w+)\)$/,
    key: "hostText.packedAll",
    fields: ["count", "name"],
  },
  { pattern: /^Packed Scripts\.(\w+)$/, key: "hostText.packedScripts", fields: ["name"] },
  {
    pattern: /^Successfully unpacked (\d+) data files to YAML & Scripts$/,
    key: "hostText.unpackedAll",
    fields: ["count"],
  },
  { pattern: /^Started playtest using (.*)$/s, key: "hostText.playtestStarted", fields: ["name"] },
  {
    pattern: /^Could not find a compatible playtest engine\. On macOS and Linux, mkxp-z is required to playtest\.$/,
    key: "hostText.noRunner",
    fields: [],
  },
  { pattern: /^Failed to spawn mkxp-z at (.+?): (.*)$/s, key: "hostText.runnerFailed", fields: ["path", "error"] },
  { pattern: /^The runner changed since it was approved: (.*)$/s, key: "hostText.runnerChanged", fields: ["path"] },
  { pattern: /^File does not exist: (.*)$/s, key: "hostText.fileMissing", fields: ["path"] },
  { pattern: /^Data directory not found at (.*)$/s, key: "hostText.dataFolderMissing", fields: ["path"] },
  { pattern: /^Invalid project path: (.+?): (.*)$/s, key: "hostText.invalidProjectPath", fields: ["path", "error"] },
  { pattern: /^Failed to write (.+?): (.*)$/s, key: "hostText.writeFailed", fields: ["path", "error"] },
  { pattern: /^Failed to read (.+?): (.*)$/s, key: "hostText.readFailed", fields: ["path", "error"] },
  { pattern: /^Failed to parse (.+?): (.*)$/s, key: "hostText.parseFailed", fields: ["path", "error"] },
];

// A pack names the script files it left out on a line of its own after its success text.
const LEFT_OUT = /\nScript files not listed in Scripts\.yaml were left out: (.*)$/s;

export interface HostAnswer {
  text: string;
  /** Something the user should know although the command succeeded. */
  warning?: string;
}

function translateSentence(text: string): string {
  for (const form of FORMS) {
    const match = form.pattern.exec(text);
    if (!match) continue;
    const values = Object.fromEntries(form.fields.map((field, index) => [field, match[index + 1]]));
    return i18next.t(form.key, values);
  }
  return text;
}

/** The answer in the page's language, with the pack's note on left-out scripts as a warning. */
export function hostAnswer(text: string): HostAnswer {
  const leftOut = LEFT_OUT.exec(text);
  if (!leftOut) return { text: translateSentence(text) };
  return {
    text: translateSentence(text.slice(0, leftOut.index)),
    warning: i18next.t("hostText.scriptsLeftOut", { file: leftOut[1] }),
  };
}

/** An error or answer text as one sentence in the page's language. */
export function hostText(text: string): string {
  const { text: sentence, warning } = hostAnswer(text);
  return warning ? `${sentence}\n${warning}` : sentence;
}

/** A command's failure as the user reads it. */
export function hostErrorText(error: unknown): string {
  return hostText(errorText(error));
}
