export { MapPropertiesDialog } from "./MapPropertiesDialog";
export type { MapPropertiesDialogProps } from "./MapPropertiesDialog";
export {
  fieldVisibility,
  handOver,
  mapInfoEditsOf,
  parentChoices,
  readWhole,
  startForm,
  tilesetChoices,
} from "./mapProperties";
export type { MapPropertiesForm, MapPropertiesValues, MapSound, NamedMap, PlainMap } from "./mapProperties";
export { findParallaxPreview } from "./parallaxPreview";
