// The code editor, fetched only when the script editor first shows it.
import { lazy, Suspense } from "react";
import { Loader2 } from "lucide-react";

export interface CodeEditorProps {
  /** Names the shown document; the editor takes `value` as its text only when this changes. */
  documentKey: string;
  value: string;
  onChange: (text: string) => void;
  /** The editor's own save shortcut, with the editor's current text. */
  onSave: (text: string) => void;
  dark: boolean;
  readOnly: boolean;
}

const MonacoEditor = lazy(() => import("./MonacoEditor"));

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
