// The code editor itself, loaded on demand: Ruby highlighting, bundled with the page.
import { useEffect, useRef } from "react";
import * as monaco from "monaco-editor/editor/editor.api";
import "monaco-editor/features/register.all";
import "monaco-editor/languages/definitions/ruby/register";
import EditorWorker from "monaco-editor/editor/editor.worker?worker";
import type { CodeEditorProps } from "./codeEditorProps";

(self as unknown as { MonacoEnvironment: monaco.Environment }).MonacoEnvironment = {
  getWorker: () => new EditorWorker(),
};

const OPTIONS: monaco.editor.IStandaloneEditorConstructionOptions = {
  fontSize: 13,
  fontFamily: "JetBrains Mono, Menlo, Monaco, Consolas, 'Courier New', monospace",
  fontLigatures: true,
  lineNumbers: "on",
  renderLineHighlight: "all",
  minimap: { enabled: true },
  scrollBeyondLastLine: false,
  automaticLayout: true,
  tabSize: 2,
  wordWrap: "on",
  bracketPairColorization: { enabled: true },
  cursorBlinking: "smooth",
  smoothScrolling: true,
  padding: { top: 12, bottom: 12 },
};

export default function MonacoEditor({ documentKey, value, onChange, onSave, dark, readOnly }: CodeEditorProps) {
  const host = useRef<HTMLDivElement>(null);
  const editor = useRef<monaco.editor.IStandaloneCodeEditor | null>(null);
  const callbacks = useRef({ onChange, onSave });
  callbacks.current = { onChange, onSave };
  // Saves started by the editor's own shortcut; the text model outlives the editor until they end.
  const pendingSaves = useRef(new Set<Promise<unknown>>());

  useEffect(() => {
    if (!host.current) return;
    const pending = pendingSaves.current;
    const instance = monaco.editor.create(host.current, { ...OPTIONS, value, language: "ruby", readOnly });
    editor.current = instance;
    instance.onDidChangeModelContent(() => callbacks.current.onChange(instance.getValue() ?? ""));
    instance.addCommand(monaco.KeyMod.CtrlCmd | monaco.KeyCode.KeyS, () => {
      const saving = Promise.resolve(callbacks.current.onSave(instance.getValue())).catch(() => undefined);
      pending.add(saving);
      void saving.finally(() => pending.delete(saving));
    });
    return () => {
      // The editor goes first: its own watchers still read the model while it is attached.
      const model = instance.getModel();
      instance.dispose();
      editor.current = null;
      void Promise.allSettled([...pending]).then(() => model?.dispose());
    };
    // The editor is made once; later prop changes are applied below.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  // While one document is shown the editor owns its text; the value prop is only an echo of typing.
  useEffect(() => {
    const instance = editor.current;
    if (instance && instance.getValue() !== value) instance.setValue(value);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [documentKey]);

  useEffect(() => {
    editor.current?.updateOptions({ readOnly });
  }, [readOnly]);

  useEffect(() => {
    monaco.editor.setTheme(dark ? "vs-dark" : "vs");
  }, [dark]);

  return <div ref={host} data-testid="code-editor" className="h-full w-full" />;
}
