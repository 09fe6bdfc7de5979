// The project's assets: their kinds and folders per engine, and the fields, pickers and previews of them.
export { AssetField } from "./AssetField";
export { AssetPicker } from "./AssetPicker";
export { IconPicker } from "./IconPicker";
export { IconPreview } from "./IconPreview";
export { CharacterSprite } from "./CharacterSprite";
export type { AssetSelectionExtra, AudioSelection } from "./assetSelection";
export { DIRECTION_LABELS, PATTERN_LABELS, directionLabel, patternLabel } from "./poseLabels";
export * from "./assetKinds";
