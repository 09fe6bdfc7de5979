import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});
const loadTilesetSheets = vi.fn(async () => ({}));
vi.mock("../../render/sheets", async (original) => ({
  ...(await original<object>()),
  loadTilesetSheets: (...args: unknown[]) => loadTilesetSheets(...(args as [])),
}));

import { project, resetProject } from "../../../foundation/testing/fakeProject";
import { loadFirstMapSheets, peekTilesetId } from "./firstReads";
import { parseTilesetList } from "./tilesetList";

const TILESETS = `- !ruby/object:RPG::Tileset
  id: 1
  tileset_names: [Field_A1, "", "", "", "", "", "", "", ""]
- !ruby/object:RPG::Tileset
  id: 2
  tileset_names: [Dungeon_A1, "", "", "", "", "", "", "", ""]
`;
const XP_TILESETS = `- !ruby/object:RPG::Tileset
  id: 1
  tileset_name: Grassland
  autotile_names: ["", "", "", "", "", "", ""]
`;

describe("the first map's early work", () => {
  it.each([
    ["a top-level key", "--- !ruby/object:RPG::Map\ntileset_id: 4\nwidth: 3\n", 4],
    ["a line ending in CR LF", "width: 3\r\ntileset_id: 12\r\n", 12],
    ["only an event's key, indented", "events:\n  1:\n    tileset_id: 4\n", null],
    ["no key", "width: 3\n", null],
    ["a value that is no number", "tileset_id: x\n", null],
  ])("peeks the tileset id in %s", (_name, text, id) => {
    expect(peekTilesetId(text)).toBe(id);
  });

  beforeEach(() => {
    resetProject();
    loadTilesetSheets.mockClear();
  });

  const names = () => {
    const calls = loadTilesetSheets.mock.calls as unknown as Array<[string, Array<{ name: string }>]>;
    return calls.map(([path, requests]) => [path, requests.map((r) => r.name).filter(Boolean)]);
  };

  const VX_A = ["TileA1", "TileA2", "TileA3", "TileA4", "TileA5"];
  // The canvas's sheets, then those of the palette's first tab.
  it.each([
    ["vxace", "tileset_id: 2\n", TILESETS, [["Dungeon_A1"], ["Dungeon_A1"]]],
    ["vxace", "width: 3\n", TILESETS, [["Field_A1"], ["Field_A1"]]],
    ["xp", "tileset_id: 1\n", XP_TILESETS, [["Grassland"], ["Grassland"]]],
    ["vx", "tileset_id: 2\n", null, [[...VX_A, "TileB", "TileC", "TileD", "TileE"], VX_A]],
    ["vxace", null, TILESETS, []],
    ["vxace", "tileset_id: 2\n", "- [unclosed", []],
  ] as const)("on %s with the map %j loads the sheets %j", async (engine, map, tilesets, loaded) => {
    if (map !== null) project.files.set("YAML/Map001.yaml", map);
    if (tilesets !== null) project.files.set("YAML/Tilesets.yaml", tilesets);
    await loadFirstMapSheets("/p", ["Map001.yaml"], engine);
    expect(names()).toEqual(loaded.map((sheets) => ["/p", sheets]));
  });

  it("parses one text of the tileset list once", () => {
    const first = parseTilesetList(TILESETS);
    expect(parseTilesetList(TILESETS)).toBe(first);
    expect(parseTilesetList(XP_TILESETS)).not.toBe(first);
    expect(parseTilesetList("- [unclosed")).toMatchObject({ ok: false });
  });
});
