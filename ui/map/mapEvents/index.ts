// Map events: the plain model, document writes, wide events, moves and the clipboard.
export * from "./eventTypes";
export * from "./geometry";
export * from "./eventIds";
export * from "./defaultPage";
export * from "./wideMarkers";
export * from "./wideEvents";
export * from "./eventDocument";
export * from "./eventMoves";
export * from "./clipboard";
export * from "./mapEvents";
