// What the map-event benchmark reads, bundled as the page bundles it.
export { parseYamlDocument, stringifyYamlMappingDocument } from "../ui/foundation";
export { expandWideEvents, putEventInDocument, readMapEvents, saveMapEvents } from "../ui/map";
