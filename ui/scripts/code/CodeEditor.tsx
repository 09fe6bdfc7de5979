// The code editor, fetched only when the script editor first shows it, with its own texts in the
// page's language (they are read once, when the editor's code loads).
import { lazy, Suspense } from "react";
import { Loader2 } from "lucide-react";
import i18next from "i18next";
import type { CodeEditorProps } from "./codeEditorProps";

export type { CodeEditorProps };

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
