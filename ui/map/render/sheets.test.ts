import { renderHook, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";

const images = new Map<string, HTMLImageElement>();
vi.mock("../../foundation/host/services", async (original) => ({
  ...(await original<object>()),
  loadTilesetImage: vi.fn(async (_path: string, name: string) => {
    const img = images.get(name);
    return img ? { sheetName: name, img } : null;
  }),
}));

import { loadTilesetSheets, useTilesetSheets, type SheetRequest } from "./sheets";

const picture = (width: number) => ({ width, naturalWidth: width }) as HTMLImageElement;
const REQUESTS: SheetRequest[] = [{ slot: "A1", name: "Field_A1", fallback: "" }];

describe("tileset sheets", () => {
  it("start drawn when loaded before, and keep their object while the pictures stay the same", async () => {
    images.set("Field_A1", picture(32));
    const first = renderHook(() => useTilesetSheets("/p", REQUESTS));
    expect(first.result.current.loading).toBe(true);
    await waitFor(() => expect(first.result.current.loading).toBe(false));
    const loaded = first.result.current.sheets;
    expect(loaded.A1).toBe(images.get("Field_A1"));

    // Shown again, or loaded ahead of being shown: the first render has them already.
    const again = renderHook(() => useTilesetSheets("/p", REQUESTS));
    expect(again.result.current).toMatchObject({ loading: false, sheets: { A1: images.get("Field_A1") } });
    await loadTilesetSheets("/p", REQUESTS);
    await waitFor(() => expect(again.result.current.sheets).toBe(loaded));

    // Another project, or other pictures since: never the remembered ones.
    expect(renderHook(() => useTilesetSheets("/q", REQUESTS)).result.current.loading).toBe(true);
    images.set("Field_A1", picture(64));
    const changed = renderHook(() => useTilesetSheets("/p", REQUESTS));
    await waitFor(() => expect(changed.result.current.sheets.A1).toBe(images.get("Field_A1")));
  });
});
