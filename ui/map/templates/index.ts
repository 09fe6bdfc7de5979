// Event templates: the templates file, instance markers, finding and unlinking instances, the
// workspace's template actions and the picker.
export * from "./templateMarkers";
export * from "./templatesFile";
export * from "./templateInstances";
export * from "./templateActions";
export * from "./templatePickerModel";
export { TemplatePicker } from "./TemplatePicker";
