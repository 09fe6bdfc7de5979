// How a map file's events and the map editor's marker comments read, with nothing of the screens:
// an entry that a worker can load.
export { COMMENT_CODE, commentText } from "./mapEvents/commands";
export { findEventNode } from "./mapEvents/eventDocument";
export { isGhostComment, isWideComment, parseGhostMarker } from "./mapEvents/wideMarkers";
export { getTemplateRef, isTemplateComment } from "./templates/templateMarkers";
export { TEMPLATE_COPIES_DIGEST } from "./templates/instanceScan";
