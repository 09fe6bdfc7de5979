// What the event-command benchmark reads, bundled as the page bundles it.
export { setLanguage } from "../ui/foundation/page/i18n";
export {
  COMMAND_CATALOG,
  XP_COMMAND_OVERRIDES,
  commandParameterShape,
  defaultCommandParameters,
  summarizeCommand,
} from "../ui/events";
export { buildPickerRows, rangeChips, visibleRows } from "../ui/events/picker/pickerModel";
