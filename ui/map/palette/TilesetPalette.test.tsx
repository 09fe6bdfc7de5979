import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, renderHook, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearProjectCaches } from "../../foundation/host/services";
import { installFakeBridge, removeFakeBridge } from "../../foundation/testing/fakeBridge";
import { loadTilesetSheets, sheetRequests, useTilesetSheets } from "../render/sheets";
import { TilesetPalette } from "./TilesetPalette";
import type { TileBlock } from "./paletteModel";

/** Images whose Base64 text is "w<width>x<height>" load with that size; "bad" fails. */
class SizedImage {
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  width = 0;
  height = 0;
  naturalWidth = 0;
  naturalHeight = 0;
  set src(value: string) {
    const size = /,w(\d+)x(\d+)$/.exec(value);
    queueMicrotask(() => {
      if (!size) return this.onerror?.();
      this.width = this.naturalWidth = Number(size[1]);
      this.height = this.naturalHeight = Number(size[2]);
      this.onload?.();
    });
  }
}

let files: Record<string, string | (() => Promise<string>)>;
let warn: ReturnType<typeof vi.spyOn>;

beforeEach(() => {
  (globalThis as unknown as { Image: unknown }).Image = SizedImage;
  files = {};
  installFakeBridge((cmd, args) => {
    if (cmd !== "read_file_base64") throw `unexpected ${cmd}`;
    const path = `${args?.projectPath}/${args?.relativePath}`;
    const file = files[path];
    if (file === undefined) throw `File does not exist: ${path}`;
    return typeof file === "function" ? file() : file;
  });
  clearProjectCaches();
  warn = vi.spyOn(console, "warn").mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  removeFakeBridge();
  warn.mockRestore();
});

describe("tileset sheets", () => {
  it("names each slot from the tileset, with its fallback, and skips slots without either", () => {
    const ace = { tileset_names: ["World_A1", "", " World_A3 ", null, "", "", "", "", ""] };
    expect(sheetRequests("vx", ace, ["A1", "A2", "A3", "A4"])).toEqual([
      { slot: "A1", name: "World_A1", fallback: "" },
      { slot: "A3", name: "World_A3", fallback: "" },
      { slot: "A4", name: "TileA4", fallback: "" },
    ]);
    expect(sheetRequests("vx", null, ["B"])).toEqual([{ slot: "B", name: "TileB", fallback: "TileB" }]);
    expect(sheetRequests("xp", { tileset_name: "Town", autotile_names: ["Water", "", 5, " Sand "] })).toEqual([
      { slot: "xp_tileset", name: "Town", fallback: "" },
      { slot: "xp_autotile_0", name: "Water", fallback: "" },
      { slot: "xp_autotile_3", name: "Sand", fallback: "" },
    ]);
    expect(sheetRequests("xp", {})).toEqual([]);
  });

  it("loads from the usual places, keeps only images with a width and reports each failure once", async () => {
    files = {
      "/p/Graphics/Tilesets/Town.png": "w256x64",
      "/p/Graphics/Autotiles/Water": "w96x128",
      "/p/Graphics/Tilesets/Sand.png": "w96x128",
      "/p/Graphics/Autotiles/Flat.png": "w0x0",
      "/p/Graphics/Autotiles/Broken.png": "bad",
    };
    const requests = sheetRequests("xp", {
      tileset_name: "Town",
      autotile_names: ["Water", "Sand", "Flat", "Broken", "Gone"],
    });
    const sheets = await loadTilesetSheets("/p", requests);
    expect(Object.keys(sheets).sort()).toEqual(["xp_autotile_0", "xp_autotile_1", "xp_tileset"]);
    expect(sheets.xp_tileset?.height).toBe(64);
    await loadTilesetSheets("/p", requests);
    expect(warn.mock.calls.map((c: unknown[]) => c[0]).sort()).toEqual([
      "Failed to load Broken:",
      "Failed to load Flat:",
      "Failed to load Gone:",
    ]);
  });

  it("drops an answer that arrives after the inputs changed", async () => {
    let release: (text: string) => void = () => {};
    files["/old/Graphics/Tilesets/TileB.png"] = () => new Promise((resolve) => (release = resolve));
    files["/new/Graphics/Tilesets/TileB.png"] = "w512x512";
    const requests = sheetRequests("vx", null, ["B"]);
    const { result, rerender } = renderHook(({ path }) => useTilesetSheets(path, requests), {
      initialProps: { path: "/old" },
    });
    expect(result.current.loading).toBe(true);
    rerender({ path: "/new" });
    await waitFor(() => expect(result.current.sheets.B?.width).toBe(512));
    await act(async () => release("w32x32"));
    expect(result.current.sheets.B?.width).toBe(512);
    expect(result.current.loading).toBe(false);
  });
});

describe("TilesetPalette", () => {
  function mount(engineType: string, tileset: Record<string, unknown> | null, initial: TileBlock | null = null) {
    const picks: TileBlock[] = [];
    const view = render(
      <TilesetPalette
        projectPath="/p"
        currentTileset={tileset}
        selectedBlock={initial}
        onSelectBlock={(b) => picks.push(b)}
        engineType={engineType}
      />,
    );
    return { picks, view };
  }

  it("switches tabs and sub-tabs with the block they start on", async () => {
    const { picks } = mount("vxace", { tileset_names: [] });
    expect(screen.getByText("Tab A")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "C" }));
    expect(picks.at(-1)).toMatchObject({ tab: "C", tileId: 256 });
    expect(screen.getByText("Tab C")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "A5" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "A" }));
    fireEvent.click(screen.getByRole("button", { name: "A5" }));
    expect(picks.at(-1)).toMatchObject({ tab: "A", tileId: 1536 });
    await waitFor(() => expect(screen.queryByRole("status")).toBeNull());
  });

  it("shows the XP tileset's name and picks by mouse within the loaded sheet", async () => {
    files["/p/Graphics/Tilesets/Town.png"] = "w256x96";
    const { picks } = mount("xp", { name: "Town Set", tileset_name: "Town" });
    expect(screen.getByTestId("palette-tileset-name")).toHaveTextContent("Town Set");
    const canvas = screen.getByTestId("palette-canvas");
    await waitFor(() => expect(canvas).toHaveAttribute("height", String(17 * 32)));
    vi.spyOn(canvas, "getBoundingClientRect").mockReturnValue({
      left: 0,
      top: 0,
      width: 256,
      height: 17 * 32,
    } as DOMRect);
    fireEvent.mouseDown(canvas, { button: 0, clientX: 40, clientY: 40 });
    fireEvent.mouseMove(canvas, { buttons: 1, clientX: 100, clientY: 300 });
    fireEvent.mouseUp(canvas);
    expect(picks.at(-1)).toMatchObject({ col: 1, row: 1, cols: 3, rows: 3, tileId: 385 });
    fireEvent.mouseDown(canvas, { button: 0, clientX: 10, clientY: 200 });
    expect(picks).toHaveLength(2);
    fireEvent.mouseMove(canvas, { buttons: 1, clientX: 10, clientY: 10 });
    expect(picks).toHaveLength(2);
  });
});
