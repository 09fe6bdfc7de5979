// A map's tile layers read from, and written back to, its `data` Table (one text per row of
// four-digit hexadecimal cells, layer after layer).

/** More cells than any editor map holds (500 x 500 x 4 is one million), far below what would hurt. */
export const MAX_TABLE_CELLS = 1 << 24;

export interface MapTableData {
  width: number;
  height: number;
  layersCount: number;
  /** One array per layer, width x height ids row by row; the 16-bit patterns as stored. */
  layers: Uint16Array[];
  /** The Table's `z` as stored (null when missing or not a number). */
  storedZ: number | null;
  /** Why no layers could be read; the layers are then empty. */
  error?: string;
}

function sizeOf(value: unknown, name: string): { size: number } | { error: string } {
  if (value === undefined || value === null) return { size: 0 };
  if (typeof value !== "number" || !Number.isInteger(value)) return { error: `Table ${name} is not a whole number` };
  if (value < 0) return { error: `Table ${name} is negative (${value})` };
  return { size: value };
}

function hexValue(code: number): number {
  if (code >= 48 && code <= 57) return code - 48;
  if (code >= 97 && code <= 102) return code - 87;
  if (code >= 65 && code <= 70) return code - 55;
  return -1;
}

/** Reads up to `width` cells of a row into `out` at `offset`; characters that are no digit are skipped. */
function readRow(text: string, out: Uint16Array, offset: number, width: number): void {
  let cell = 0;
  let value = 0;
  let inCell = false;
  const length = text.length;
  for (let i = 0; i < length && cell < width; i++) {
    const code = text.charCodeAt(i);
    if (code <= 32) {
      if (inCell) {
        // A value beyond 16 bits is no tile id; it reads as 0, as the packer reads it.
        out[offset + cell++] = value > 0xffff ? 0 : value;
        inCell = false;
        value = 0;
      }
      continue;
    }
    inCell = true;
    const digit = hexValue(code);
    if (digit >= 0 && value <= 0xffff) value = value * 16 + digit;
  }
  if (inCell && cell < width) out[offset + cell] = value > 0xffff ? 0 : value;
}

function emptyTable(
  width: number,
  height: number,
  layersCount: number,
  storedZ: number | null,
  error: string,
): MapTableData {
  return { width, height, layersCount, layers: [], storedZ, error };
}

/** The layers of a map's `data` Table (its plain value). Never throws; bad sizes give no layers and the reason. */
export function decodeTable(table: unknown): MapTableData {
  if (!table || typeof table !== "object" || Array.isArray(table)) {
    return emptyTable(0, 0, 0, null, "Table is not a mapping");
  }
  const record = table as Record<string, unknown>;
  const zValue = record.z;
  const storedZ = typeof zValue === "number" && Number.isInteger(zValue) ? zValue : null;
  const sizes = [sizeOf(record.x, "x"), sizeOf(record.y, "y"), sizeOf(zValue, "z")];
  for (const size of sizes) if ("error" in size) return emptyTable(0, 0, 0, storedZ, size.error);
  const [width, height, z] = sizes.map((s) => (s as { size: number }).size);
  const layersCount = z === 0 ? 3 : z;
  const cells = width * height * layersCount;
  if (!Number.isSafeInteger(cells) || cells > MAX_TABLE_CELLS) {
    return emptyTable(
      width,
      height,
      layersCount,
      storedZ,
      `Table of ${width} x ${height} x ${layersCount} cells is too large`,
    );
  }
  const layers = Array.from({ length: layersCount }, () => new Uint16Array(width * height));
  const rows = record.data;
  if (Array.isArray(rows) && width > 0) {
    const count = Math.min(rows.length, layersCount * height);
    for (let k = 0; k < count; k++) {
      const row: unknown = rows[k];
      if (typeof row !== "string") continue;
      const layer = Math.floor(k / height);
      readRow(row, layers[layer], (k - layer * height) * width, width);
    }
  }
  return { width, height, layersCount, layers, storedZ };
}

let hexCells: string[] | null = null;

function hexCell(value: number): string {
  hexCells ??= Array.from({ length: 0x10000 }, (_, v) => v.toString(16).padStart(4, "0"));
  return hexCells[value & 0xffff];
}

/** The row texts of the layers: layer by layer, row by row, each cell as four lower-case hex digits. */
export function encodeTableRows(
  layers: readonly ArrayLike<number>[],
  width: number,
  height: number,
  layerCount: number,
): string[] {
  const rows: string[] = [];
  const cells: string[] = new Array(width);
  for (let l = 0; l < layerCount; l++) {
    const layer = layers[l];
    for (let y = 0; y < height; y++) {
      const offset = y * width;
      for (let x = 0; x < width; x++) cells[x] = hexCell(layer?.[offset + x] ?? 0);
      rows.push(cells.join(" "));
    }
  }
  return rows;
}

export interface EncodedTable {
  data: string[];
  /** The `z` to write beside the rows; missing when the stored one is right. */
  z?: number;
}

/**
 * The rows of every layer that was read, and the `z` to store with them when it differs from
 * the stored one: without it a Table read as three layers would be packed as one.
 */
export function encodeTable(table: MapTableData): EncodedTable {
  // Writing rows for a Table that could not be read would replace the stored map with blanks.
  if (table.error !== undefined) throw new Error(`Cannot write map table: ${table.error}`);
  const data = encodeTableRows(table.layers, table.width, table.height, table.layersCount);
  return table.storedZ === table.layersCount ? { data } : { data, z: table.layersCount };
}
