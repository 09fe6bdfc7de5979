import "../../../foundation/page/i18n";
import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

const listings = vi.hoisted(() => ({ answer: (_dir: string): Promise<string[]> => Promise.resolve([]) }));
vi.mock("../../../foundation/host/services", async (original) => ({
  ...(await original<object>()),
  listProjectFiles: vi.fn((_path: string, dir: string) => listings.answer(dir)),
}));

import { editList } from "../../testing/itemEditing";
import { sheetChoices, withName } from "./tilesetModel";

afterEach(cleanup);
beforeEach(() => {
  listings.answer = async (dir) =>
    dir === "Graphics/Tilesets" ? ["World_A1.png", "Inside_B.png"] : ["TileA1.png", "Window.png"];
});

const ACE_TILESETS = `---
- null
- !ruby/object:RPG::Tileset
  id: 1
  mode: 1
  name: Field
  tileset_names:
    - World_A1
    - ""
    - ""
    - ""
    - ""
    - Gone_B
    - ""
    - ""
    - ""
  flags: !ruby/object:Table
    x: 2
    y: 1
    z: 1
    data:
      - 0010 0f00
  note: ""
- !ruby/object:RPG::Tileset
  id: 2
  name: Bare
`;

const XP_TILESET = `---
- null
- !ruby/object:RPG::Tileset
  id: 1
  name: Plains
  tileset_name: "001-Grassland01"
  autotile_names:
    - Water
    - ""
    - Sea
  fog_zoom: 200
  passages: !ruby/object:Table
    x: 2
    y: 1
    z: 1
    data:
      - 0000 000f
`;

// Only the drop-down in use lists every sheet.
function sheet(slot: string): HTMLSelectElement {
  const select = screen.getByTestId(`tileset-sheet-${slot}`) as HTMLSelectElement;
  fireEvent.focus(select);
  return select;
}
const sheetOptions = (slot: string) => [...sheet(slot).options].map((o) => o.textContent);
const chooseSheet = (slot: string, name: string) => fireEvent.change(sheet(slot), { target: { value: name } });

describe("tileset sheet choices", () => {
  it.each<[string[], string[], unknown, string[]]>([
    [["World_A1.png", "Inside_B.png", "x.y.png", "World_A1.jpg"], [], null, ["Inside_B", "World_A1", "x.y"]],
    [
      [],
      ["TileA1.png", "tilee.PNG", "TileB2.bmp", "Window.png", "TileF.png", "TileA12.png", "Tile.png"],
      [],
      ["TileA1", "TileB2", "tilee"],
    ],
    [["b.png"], [], ["Gone_B", "", 7, "  "], ["  ", "Gone_B", "b"]],
    [["Ä.png", "a.png", "B.png", ".png", "noext"], [], "not a list", ["B", "a", "noext", "Ä"]],
  ])("tilesets %j and system %j with names %j give %j", (tilesets, system, names, expected) => {
    expect(sheetChoices(tilesets, system, names)).toEqual(expected);
  });
});

describe("tileset form", () => {
  it("XP: choosing autotile 5 of three names reports seven, the rest empty", () => {
    expect(withName(["Water", "", "Sea"], 7, 4, "  Lava ")).toEqual(["Water", "", "Sea", "", "Lava", "", ""]);
    expect(withName(undefined, 7, 0, "Water")).toEqual(["Water", "", "", "", "", "", ""]);
    expect(withName(["a", "b", "c", "d", "e", "f", "g", "h"], 7, 1, "B")).toEqual([
      "a",
      "B",
      "c",
      "d",
      "e",
      "f",
      "g",
      "h",
    ]);
  });

  it("XP: shows the autotiles and the fog, and edits a fog number", () => {
    const edit = editList("Tilesets", "xp", XP_TILESET);
    expect(screen.getByText("Sea")).toBeInTheDocument();
    expect((screen.getByLabelText("Fog Zoom (%)") as HTMLInputElement).value).toBe("200");
    fireEvent.change(screen.getByLabelText("Fog Opacity"), { target: { value: "128" } });
    expect(edit.patches).toEqual([{ fog_opacity: 128 }]);
    expect(edit.text()).toBe(XP_TILESET.replace("      - 0000 000f\n", "      - 0000 000f\n  fog_opacity: 128\n"));
  });

  it("VX Ace: offers the folders' sheets and the item's own names, and writes nine names", async () => {
    const edit = editList("Tilesets", "vxace", ACE_TILESETS, "/project");
    await waitFor(() => expect(sheetOptions("A1")).toContain("TileA1"));
    expect(sheetOptions("A1")).toEqual(["(None - Empty Sheet)", "Gone_B", "Inside_B", "TileA1", "World_A1"]);
    expect((screen.getByTestId("tileset-sheet-B") as HTMLSelectElement).value).toBe("Gone_B");
    expect((screen.getByTestId("tileset-sheet-C") as HTMLSelectElement).options).toHaveLength(1);
    chooseSheet("B", "Inside_B");
    expect(edit.patches).toEqual([{ tileset_names: ["World_A1", "", "", "", "", "Inside_B", "", "", ""] }]);
    expect(edit.text()).toBe(ACE_TILESETS.replace("    - Gone_B\n", "    - Inside_B\n"));
  });

  it("VX Ace: a tileset without names or mode shows nine empty slots and mode 1", async () => {
    const edit = editList("Tilesets", "vxace", ACE_TILESETS, "/project");
    fireEvent.click(screen.getByText("Bare"));
    expect((screen.getByTestId("field-mode") as HTMLSelectElement).value).toBe("1");
    expect(screen.getAllByTestId(/^tileset-sheet-/).map((s) => (s as HTMLSelectElement).value)).toEqual(
      Array(9).fill(""),
    );
    await waitFor(() => expect(sheetOptions("C")).toContain("World_A1"));
    chooseSheet("C", "World_A1");
    fireEvent.change(screen.getByTestId("field-mode"), { target: { value: "0" } });
    expect(edit.patches).toEqual([{ tileset_names: ["", "", "", "", "", "", "World_A1", "", ""] }, { mode: 0 }]);
  });

  it("drops a listing that answers after another tileset is shown", async () => {
    let releaseFirst: (names: string[]) => void = () => {};
    let calls = 0;
    listings.answer = (dir) => {
      if (dir !== "Graphics/Tilesets") return Promise.resolve([]);
      calls += 1;
      return calls === 1 ? new Promise((resolve) => (releaseFirst = resolve)) : Promise.resolve(["Fresh_A1.png"]);
    };
    editList("Tilesets", "vxace", ACE_TILESETS, "/project");
    fireEvent.click(screen.getByText("Bare"));
    await waitFor(() => expect(sheetOptions("A1")).toContain("Fresh_A1"));
    await act(async () => releaseFirst(["Stale_A1.png"]));
    expect(sheetOptions("A1")).not.toContain("Stale_A1");
  });
});
