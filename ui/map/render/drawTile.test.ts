import { describe, expect, it } from "vitest";
import { drawMapTile } from "./drawTile";
import type { TilesetSheets } from "./sheets";

function recorder() {
  const calls: unknown[][] = [];
  const ctx = { drawImage: (...args: unknown[]) => calls.push(args) } as unknown as CanvasRenderingContext2D;
  return { ctx, calls };
}

describe("drawing a map tile", () => {
  const a1 = { id: "A1" } as unknown as HTMLImageElement;
  const b = { id: "B" } as unknown as HTMLImageElement;
  const sheets: TilesetSheets = { A1: a1, B: b };

  it("copies four quadrants of an autotile at the zoomed size", () => {
    const { ctx, calls } = recorder();
    expect(drawMapTile(ctx, sheets, 2048 + 47, 1, 0, "vx", null, 64, 32, 16)).toBe(true);
    expect(calls).toEqual([
      [a1, 0, 0, 16, 16, 64, 32, 8, 8],
      [a1, 16, 0, 16, 16, 72, 32, 8, 8],
      [a1, 0, 16, 16, 16, 64, 40, 8, 8],
      [a1, 16, 16, 16, 16, 72, 40, 8, 8],
    ]);
  });

  it("lays deep sea over the ocean's interior on the ground layer only", () => {
    const ground = recorder();
    drawMapTile(ground.ctx, sheets, 2048 + 48 + 47, 0, 1, "vx", null, 0, 0, 32);
    expect(ground.calls.map((c) => [c[1], c[2]])).toEqual([
      [64 + 32, 64],
      [64 + 16, 64],
      [64 + 32, 48],
      [64 + 16, 48],
      [64, 96],
      [80, 96],
      [64, 112],
      [80, 112],
    ]);
    const upper = recorder();
    drawMapTile(upper.ctx, sheets, 2048 + 48 + 47, 1, 1, "vx", null, 0, 0, 32);
    expect(upper.calls).toHaveLength(4);
  });

  it("draws nothing for a sheet that has not loaded or an id outside every range", () => {
    const { ctx, calls } = recorder();
    expect(drawMapTile(ctx, sheets, 1536, 0, 0, "vx", null, 0, 0, 32)).toBe(false);
    expect(drawMapTile(ctx, sheets, 1200, 0, 0, "vx", null, 0, 0, 32)).toBe(false);
    expect(drawMapTile(ctx, sheets, 5, 0, 0, "vx", null, 0, 0, 32)).toBe(true);
    expect(calls).toEqual([[b, 160, 0, 32, 32, 0, 0, 32, 32]]);
  });
});
