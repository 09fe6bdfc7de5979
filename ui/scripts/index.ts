// The Scripts screen: the project's script files in a Ruby code editor, on a document session.

export { ScriptEditor } from "./editor/ScriptEditor";
