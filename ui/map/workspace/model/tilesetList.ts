// The project's tileset list, parsed once for one text of Tilesets.yaml: the opening's early
// sheet loads and the workspace read the same text, and its parse is one of the opening's
// longest steps.
import { parseYamlList } from "../../../foundation/yaml";
import type { TilesetRecord } from "../../model/tileIds";

export type TilesetListParse = { ok: true; items: TilesetRecord[] } | { ok: false; error: string };

let last: { text: string; parsed: TilesetListParse } | null = null;

export function parseTilesetList(text: string): TilesetListParse {
  if (last?.text === text) return last.parsed;
  const list = parseYamlList<TilesetRecord>(text);
  const parsed: TilesetListParse =
    list.doc.errors.length > 0 ? { ok: false, error: list.doc.errors[0].message } : { ok: true, items: list.items };
  last = { text, parsed };
  return parsed;
}
