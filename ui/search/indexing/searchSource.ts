// The search index as the dialog and the replacements use it: the names, the map list and the
// common events stay on the page; the maps' events are held where they were parsed (on the reading
// workers, or on the page when there are none), and queries over them are answered there.
//
// Hits come in the index's order: the maps by id, each map's hits as the finders give them, then
// the common events' hits. Only the first hits and every map's count cross at once; the rest of a
// map's hits come when a row shows them, or all at once for a replacement.
import type { EngineType } from "../../foundation/model";
import type { DialogState, SearchScope } from "../dialog/dialogState";
import type { IndexedCommands } from "../replace/indexedCommands";
import type { SearchResult } from "../results/searchResult";
import type { PlainRecord, SearchCommonEvent, SearchFileProblem } from "./searchIndex";

/** A searched map as the index lists it, in the index's order (by map id). */
export interface SearchMapEntry {
  fileName: string;
  mapId: number;
  mapName: string;
}

/** A query's answer: counts for every map, and the hits shown first. */
export interface QueryHits {
  /** All hits: the maps' and the common events'. */
  count: number;
  /** Each map file with hits and how many, in the index's order. */
  mapCounts: readonly (readonly [fileName: string, count: number])[];
  /** The maps' first hits in order, at most as many as asked for. */
  firstMapHits: readonly SearchResult[];
  /** Every common event's hit, in order. */
  commonEventHits: readonly SearchResult[];
}

export interface SearchSource {
  projectPath: string;
  engineType: EngineType;
  switches: readonly unknown[];
  variables: readonly unknown[];
  mapInfos: Readonly<PlainRecord>;
  commonEvents: readonly SearchCommonEvent[];
  maps: readonly SearchMapEntry[];
  problems: readonly SearchFileProblem[];
  /** The hits of the shown tab for `state`: every map's count and the first `first` map hits. */
  query(state: DialogState, first: number): Promise<QueryHits>;
  /** Hits `from` (inclusive) to `to` (exclusive) of one map file for `state`, as `query` counts them. */
  mapHits(state: DialogState, fileName: string, from: number, to: number): Promise<SearchResult[]>;
  /** Every hit for `state`, in order: what a Replace All changes. */
  allHits(state: DialogState): Promise<SearchResult[]>;
  /** The Events tab's character graphic names in the scope, as `listCharacterGraphics` lists them. */
  characterGraphics(scope: SearchScope): Promise<string[]>;
  /** The Assets tab's known names in the scope, as `listKnownAssets` lists them. */
  knownAssets(scope: SearchScope): Promise<string[]>;
  /** The commands the index holds at these hits' lines, for a replacement's check. */
  indexedCommands(fileName: string, results: readonly SearchResult[]): Promise<IndexedCommands>;
}
