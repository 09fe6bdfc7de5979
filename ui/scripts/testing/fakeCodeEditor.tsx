// A plain text box in place of the code editor, for tests.
import type { CodeEditorProps } from "../code/CodeEditor";

export function FakeCodeEditor({ value, onChange, onSave, readOnly }: CodeEditorProps) {
  return (
    <textarea
      data-testid="code-editor"
      value={value}
      readOnly={readOnly}
      onChange={(event) => onChange(event.target.value)}
      onKeyDown={(event) => {
        if (event.ctrlKey && event.key === "s") {
          // The code editor's own save command handles the key before the window sees it.
          event.preventDefault();
          event.stopPropagation();
          onSave(event.currentTarget.value);
        }
      }}
    />
  );
}
