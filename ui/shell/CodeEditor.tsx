// The code editor, fetched only when the script editor first shows it, with its own texts in the
// page's language (they are read once, when the editor's code loads).
import { lazy, Suspense } from "react";
import { Loader2 } from "lucide-react";
import i18next from "i18next";

export interface CodeEditorProps {
  /** Names the shown document; the editor takes `value` as its text only when this changes. */
  documentKey: string;
  value: string;
  onChange: (text: string) => void;
  /** The editor's own save shortcut, with the editor's current text; the editor waits for it before it lets go of the text. */
  onSave: (text: string) => Promise<unknown> | void;
  dark: boolean;
  readOnly: boolean;
}

const MonacoEditor = lazy(async () => {
  if (i18next.language === "it") await import("monaco-editor/nls/lang/it");
  return import("./MonacoEditor");
});

export function CodeEditor(props: CodeEditorProps) {
  return (
    <Suspense
      fallback={
        <div className="flex h-full items-center justify-center">
          <Loader2 className="h-5 w-5 animate-spin text-slate-400" />
        </div>
      }
    >
      <MonacoEditor {...props} />
    </Suspense>
  );
}
