// The map editor's public face: what other features and the map's own screens import.

// Tile engine: ids, sheets, autotile shapes, the layer Table, passability.
export * from "./model/tileIds";
export * from "./model/shapes";
export * from "./model/drawInfo";
export * from "./model/autotiles";
export * from "./model/table";
export * from "./model/passability";

// Motion and looks of events: move commands, route previews, sprite frames.
export * from "./motion/moveCommands";
export * from "./motion/routePreview";
export * from "./motion/sprites";

// Sheets and drawing shared by the palette and the canvas.
export * from "./render/sheets";
export * from "./render/drawTile";

// Tileset palette.
export * from "./palette/paletteModel";
export { TilesetPalette } from "./palette/TilesetPalette";
export type { TilesetPaletteProps } from "./palette/TilesetPalette";

// Map tree and map properties.
export * from "./tree";
export * from "./properties";

// Map events (reading, writing with their tags, wide events, moves, clipboard) and templates.
export * from "./mapEvents";
export * from "./templates";

// Map canvas.
export * from "./canvas";

// Map workspace (the Maps tab).
export * from "./workspace";
