// The Scripts screen: the list of script files beside a Ruby code editor for the selected one.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";
import { useTheme } from "../../foundation/page";
import type { EditingScreenProps } from "../../foundation/session";
import type { ScriptFileEntry } from "../../foundation/host";
import { CodeEditor } from "../code/CodeEditor";
import { useScriptFile } from "../file/useScriptFile";
import { ScriptList } from "../list/ScriptList";
import { defaultScript } from "../list/scriptList";
import { ScriptToolbar } from "./ScriptToolbar";

export interface ScriptEditorProps extends Pick<
  EditingScreenProps,
  "projectPath" | "onDirtyChange" | "onRegisterSave"
> {
  scripts: ScriptFileEntry[];
  /** A failed save's error as the user reads it. */
  describeError: (error: unknown) => string;
}

export function ScriptEditor({
  projectPath,
  scripts,
  onDirtyChange,
  onRegisterSave,
  describeError,
}: ScriptEditorProps) {
  const { t } = useTranslation();
  const { theme } = useTheme();
  const [selected, setSelected] = useState<string | null>(() => defaultScript(scripts));
  const script = useScriptFile({ projectPath, selected, onDirtyChange, onRegisterSave, describeError });
  const { shown } = script;

  useEffect(() => {
    if (selected === null || !scripts.some((entry) => entry.filename === selected)) setSelected(defaultScript(scripts));
  }, [scripts, selected]);

  // Another script is read only once the shown one is saved; a failed save keeps it shown.
  const choose = async (filename: string) => {
    if (filename === selected) return;
    if (script.dirty) {
      try {
        await script.save();
      } catch {
        return;
      }
    }
    setSelected(filename);
  };

  return (
    <div className="flex h-full min-h-0" data-testid="script-editor">
      <ScriptList scripts={scripts} selected={selected} onChoose={(filename) => void choose(filename)} />
      <section className="flex min-w-0 flex-1 flex-col">
        <ScriptToolbar selected={selected} dirty={script.dirty} status={script.status} text={shown.text} />
        <div className="min-h-0 flex-1">
          {script.loading ? (
            <div className="flex h-full items-center justify-center gap-2 text-xs text-slate-500">
              <Loader2 className="h-4 w-4 animate-spin" />
              {t("scripts.loading")}
            </div>
          ) : (
            <CodeEditor
              documentKey={`${shown.file ?? ""}#${shown.read}`}
              value={shown.text}
              onChange={script.edit}
              onSave={(text) => script.save(text).catch(() => undefined)}
              dark={theme === "dark"}
              readOnly={shown.file === null}
            />
          )}
        </div>
      </section>
    </div>
  );
}
