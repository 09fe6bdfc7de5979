// The script list's rules: which script is selected first and which rows the filter and the
// separator switch leave.
import type { ScriptFileEntry } from "../../foundation/host";

export function defaultScript(scripts: readonly ScriptFileEntry[]): string | null {
  return (scripts.find((entry) => !entry.is_empty) ?? scripts[0])?.filename ?? null;
}

export function visibleScripts(
  scripts: readonly ScriptFileEntry[],
  hideSeparators: boolean,
  filter: string,
): ScriptFileEntry[] {
  const needle = filter.toLowerCase();
  return scripts.filter(
    (entry) => !(hideSeparators && entry.is_empty) && (needle === "" || entry.filename.toLowerCase().includes(needle)),
  );
}

export function scriptTitle(filename: string): string {
  return filename.replace(".rb", "");
}
