export { MapPropertiesDialog } from "./MapPropertiesDialog";
export type { MapPropertiesDialogProps } from "./MapPropertiesDialog";
export { fieldVisibility, handOver, mapInfoEditsOf, startForm } from "./mapProperties";
export type { MapPropertiesValues, PlainMap } from "./mapProperties";
