import type { EngineType, PlainRecord } from "../../foundation/model";
import type { SystemDocument } from "../systemFile/systemDocument";

/** What every tab of the System screen works with. */
export interface SystemTabProps {
  plain: PlainRecord;
  edit: (change: (system: SystemDocument) => void) => void;
  engineType: EngineType;
  projectPath: string;
}
