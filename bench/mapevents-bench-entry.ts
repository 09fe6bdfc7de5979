// What the map-event benchmark reads, bundled as the page bundles it.
export { parseYamlDocument, stringifyYamlMappingDocument } from "../ui/foundation/yaml";
export {
  expandWideEvents,
  getTemplateRef,
  getWideEventSize,
  parseGhostMarker,
  putEventInDocument,
  readMapEvents,
  saveMapEvents,
  textMentionsTemplate,
} from "../ui/map";
