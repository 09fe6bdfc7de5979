import { describe, expect, it } from "vitest";
import { decodeTable, encodeTable, encodeTableRows, MAX_TABLE_CELLS } from "./table";
import { defaultTileFlags, isTilePassable, readPassageFlags } from "./passability";

const hex = (v: number) => (v & 0xffff).toString(16).padStart(4, "0");

/** The XP test project's map (20 x 15 x 3) as unpacking writes it, with its -1 and -32768 cells. */
function xpFixtureTable() {
  const [width, height] = [20, 15];
  const cell = (x: number, y: number, z: number) => {
    if (z === 0) return 384 + ((x * 7 + y) % 48);
    if (z === 1) return (x + y) % 2 === 0 ? 0 : 2000 + x;
    return y === 0 && x === 0 ? -1 : y === 0 && x === 1 ? -32768 : 0;
  };
  const data: string[] = [];
  for (let z = 0; z < 3; z++) {
    for (let y = 0; y < height; y++) data.push(Array.from({ length: width }, (_, x) => hex(cell(x, y, z))).join(" "));
  }
  return { x: width, y: height, z: 3, data };
}

describe("table codec", () => {
  it.each([
    [
      "no z",
      { x: 2, y: 1, data: ["0001 0002", "0003 0004", "0005 0006"] },
      3,
      [
        [1, 2],
        [3, 4],
        [5, 6],
      ],
    ],
    ["z 0", { x: 1, y: 1, z: 0, data: ["0001"] }, 3, [[1], [0], [0]]],
    [
      "z 4",
      { x: 1, y: 2, z: 4, data: ["1", "2", "3", "4", "5", "6", "7", "8"] },
      4,
      [
        [1, 2],
        [3, 4],
        [5, 6],
        [7, 8],
      ],
    ],
    ["junk inside a cell and a second blank", { x: 2, y: 1, z: 1, data: ["0001  zz0002"] }, 1, [[1, 2]]],
    ["tabs and line breaks between cells", { x: 3, y: 1, z: 1, data: ["\t0001\n0A0b\r\n00Ff"] }, 1, [[1, 0xa0b, 0xff]]],
    ["a row longer than the width", { x: 2, y: 1, z: 1, data: ["0001 0002 0003"] }, 1, [[1, 2]]],
    ["short, missing and foreign rows", { x: 2, y: 3, z: 1, data: ["0001", 7, null] }, 1, [[1, 0, 0, 0, 0, 0]]],
    ["every pattern up to ffff, above it 0", { x: 3, y: 1, z: 1, data: ["ffff 8000 10000"] }, 1, [[0xffff, 0x8000, 0]]],
    [
      "rows aligned to layers whatever the others hold",
      { x: 1, y: 2, z: 2, data: ["", "2", "3"] },
      2,
      [
        [0, 2],
        [3, 0],
      ],
    ],
    ["data that is no list", { x: 2, y: 1, z: 1, data: "0001 0002" }, 1, [[0, 0]]],
    ["no sizes", { data: ["0001"] }, 3, [[], [], []]],
  ])("reads %s", (_, table, layersCount, layers) => {
    const decoded = decodeTable(table);
    expect(decoded.error).toBeUndefined();
    expect(decoded.layersCount).toBe(layersCount);
    expect(decoded.layers.map((l) => [...l])).toEqual(layers);
  });

  it.each([
    ["a negative size", { x: -1, y: 2, z: 1 }],
    ["a size as text", { x: "20", y: 15, z: 3 }],
    ["a fractional size", { x: 2.5, y: 1, z: 1 }],
    ["a product beyond the bound", { x: 100_000, y: 100_000, z: 3 }],
    ["a product beyond exact numbers", { x: 2 ** 40, y: 2 ** 40, z: 2 ** 40 }],
    ["no mapping", [1, 2, 3]],
    ["nothing", null],
  ])("gives no layers and the reason for %s", (_, table) => {
    const decoded = decodeTable(table);
    expect(decoded.layers).toEqual([]);
    expect(decoded.error).toMatch(/\w/);
    expect(() => encodeTable(decoded)).toThrow(/Cannot write map table/);
  });

  it("stops reading a row at the width however long it is", () => {
    const decoded = decodeTable({ x: 2, y: 1, z: 1, data: ["0001 0002 " + "ffff ".repeat(2_000_000)] });
    expect([...decoded.layers[0]]).toEqual([1, 2]);
    expect(MAX_TABLE_CELLS).toBeGreaterThanOrEqual(500 * 500 * 4);
  });

  it("tells the z to store whenever it differs from the stored one", () => {
    expect(encodeTable(decodeTable({ x: 1, y: 1, data: ["0001"] }))).toEqual({ data: ["0001", "0000", "0000"], z: 3 });
    expect(encodeTable(decodeTable({ x: 1, y: 1, z: 0, data: [] })).z).toBe(3);
    const four = encodeTable(decodeTable({ x: 2, y: 1, z: 4, data: ["0001 0002"] }));
    expect(four).toEqual({ data: ["0001 0002", "0000 0000", "0000 0000", "0000 0000"] });
  });

  it("writes what it read, the XP fixture's -1 and -32768 cells included", () => {
    const table = xpFixtureTable();
    const decoded = decodeTable(table);
    expect(decoded.layers[2][0]).toBe(0xffff);
    expect(decoded.layers[2][1]).toBe(0x8000);
    expect(encodeTable(decoded)).toEqual({ data: table.data });
  });

  it("round-trips every 16-bit value in random order", () => {
    let seed = 12345;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
    const values = Array.from({ length: 0x10000 }, (_, v) => v);
    for (let i = values.length - 1; i > 0; i--) {
      const j = Math.floor(random() * (i + 1));
      [values[i], values[j]] = [values[j], values[i]];
    }
    const width = 128;
    const height = 128;
    const layers = [0, 1, 2, 3].map((l) =>
      Uint16Array.from(values.slice(l * width * height, (l + 1) * width * height)),
    );
    const rows = encodeTableRows(layers, width, height, 4);
    expect(rows[0]).toMatch(/^[0-9a-f]{4}( [0-9a-f]{4}){127}$/);
    const decoded = decodeTable({ x: width, y: height, z: 4, data: rows });
    expect(decoded.layers.map((l) => [...l]).flat()).toEqual(values);
  });

  it("writes missing cells and layers as 0000", () => {
    expect(encodeTableRows([Uint16Array.of(1)], 2, 1, 2)).toEqual(["0001 0000", "0000 0000"]);
  });
});

describe("passability", () => {
  const layersOf = (...cells: number[][]) => ({
    width: cells[0].length,
    layers: cells.map((c) => Uint16Array.from(c)),
  });
  const vxFlags = (entries: Record<number, number>) => {
    const values = Array.from({ length: 16 }, (_, id) => hex(entries[id] ?? 0)).join(" ");
    return readPassageFlags({ flags: { x: 16, y: 1, z: 1, data: [values] } }, "vx");
  };
  const xpFlags = (passages: Record<number, number>, priorities: Record<number, number>) => {
    const row = (entries: Record<number, number>) =>
      Array.from({ length: 16 }, (_, id) => hex(entries[id] ?? 0)).join(" ");
    return readPassageFlags({ passages: { data: [row(passages)] }, priorities: { data: [row(priorities)] } }, "xp");
  };

  it.each([
    ["no layers", { width: 1, layers: [] }, null, true],
    ["only starred tiles above an empty ground", layersOf([0], [5], [6]), vxFlags({ 5: 0x10, 6: 0x10 }), false],
    ["only starred tiles above ground", layersOf([3], [5], [6]), vxFlags({ 3: 0x10, 5: 0x10, 6: 0x10 }), true],
    ["an empty cell", layersOf([0], [0], [0]), vxFlags({}), false],
    ["a blocking top tile over open ground", layersOf([3], [0], [4]), vxFlags({ 4: 0x01 }), false],
    ["an open top tile over blocked ground", layersOf([3], [4], [0]), vxFlags({ 3: 0x0f }), true],
    ["a star over a blocking tile", layersOf([3], [4], [5]), vxFlags({ 4: 0x0f, 5: 0x1f }), false],
    ["default flags: water", layersOf([2048], [0], [0]), null, false],
    ["default flags: ground", layersOf([2816], [0], [0]), null, true],
    ["default flags beyond the table", layersOf([2816], [0], [0]), vxFlags({}), true],
    ["the fourth layer of regions", layersOf([2816], [0], [0], [0x0500]), vxFlags({}), true],
    ["XP: a high tile passed over to the ground", layersOf([1], [0], [2]), xpFlags({ 1: 0x0f }, { 2: 1 }), false],
    ["XP: a ground-level tile on top decides", layersOf([1], [0], [2]), xpFlags({ 1: 0x0f }, {}), true],
    ["XP: a blocking top tile", layersOf([1], [2], [3]), xpFlags({ 3: 0x04 }, { 3: 3 }), false],
    ["XP: the 0x10 flag means nothing", layersOf([1], [0], [0]), xpFlags({ 1: 0x10 }, {}), true],
    ["XP: no tables", layersOf([1], [0], [0]), null, true],
  ] as const)("%s", (label, table, flags, passable) => {
    const space = label.startsWith("XP:") ? "xp" : "vx";
    expect(isTilePassable(0, 0, table, flags, space)).toBe(passable);
  });

  it("reads flags from texts and numbers, flags before passages, at most 8192", () => {
    const read = readPassageFlags(
      { flags: { data: ["0010 zz 000f", 7, ["x"], "ffff"] }, passages: { data: ["0001"] } },
      "vx",
    );
    expect([...read!.flags.slice(0, 5)]).toEqual([0x10, 0, 0x0f, 7, 0xffff]);
    expect(read!.flags).toHaveLength(8192);
    expect(readPassageFlags({ passages: { data: ["0001"] } }, "vx")!.flags[0]).toBe(1);
    expect(readPassageFlags({ flags: { data: ["0001 ".repeat(9000)] } }, "vx")!.flags).toHaveLength(8192);
    expect(readPassageFlags({ flags: { data: "0001" } }, "vx")).toBeNull();
    expect(readPassageFlags(null, "vx")).toBeNull();
    const xp = readPassageFlags({ passages: { data: ["0000 000f"] } }, "xp");
    expect(xp).toEqual({ space: "xp", flags: Uint16Array.of(0, 15), priorities: null });
  });

  it.each([
    [0, 0x10],
    [-3, 0x10],
    [1, 0x0f],
    [1023, 0x0f],
    [1024, 0],
    [1536, 0],
    [2048, 0x0f],
    [2816, 0],
    [4352, 0x0f],
    [8191, 0x0f],
    [8192, 0],
  ])("gives id %i the default flag %i", (id, flag) => {
    expect(defaultTileFlags(id)).toBe(flag);
  });
});
