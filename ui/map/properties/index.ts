export { MapPropertiesDialog } from "./MapPropertiesDialog";
export { mapInfoEditsOf } from "./mapProperties";
