// What every type form receives from the editor.
import type { EngineType, PlainRecord } from "../../foundation/model";
import type { GameTypeNames } from "../model/typeNames";

export interface TypeFormProps {
  /** The shown item. */
  item: PlainRecord;
  /** Reports a patch of one key of the shown item. */
  onChange: (key: string, value: unknown) => void;
  /** Reports a patch of several keys that one choice sets together (one undo step). */
  onPatch: (fields: PlainRecord) => void;
  iconSetBase64: string;
  projectPath: string;
  engineType: EngineType;
  /** Keys of the item stored as binary text: shown read-only, never written. */
  binaryKeys: ReadonlySet<string>;
  /** The game's own names of its types, for the choices among them. */
  typeNames: GameTypeNames;
}
