// What the code editor takes, apart from its lazily loaded code.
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
