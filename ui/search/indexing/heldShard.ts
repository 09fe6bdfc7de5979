// The part of the search index one reader holds: the map files it read, digested where they were
// parsed and kept there, so that their events never cross to the page. The page sends the names
// the maps' order and names, and each query; only hits come back, grouped by map file, with the
// commands of the command hits, which the page describes in its language.
//
//   const shard = new HeldShard();
//   shard.holdText(projectPath, answerText, relativePaths)   → a short answer per file
//   shard.setContext(context)                               names, maps in the index's order
//   shard.find(query)                                       → [fileName, hits][] in that order
import { entryLines, plainOfTagged, type ValueEntry } from "../../foundation/host/values/hostValues";
import type { SearchResult } from "../results/searchResult";
import { packHits, type PackedHits } from "./heldHits";
import { findResults } from "../finders/tabResults";
import type { DialogState } from "../dialog/dialogState";
import type { EngineType } from "../../foundation/model";
import { mapPartOf, searchMapFrom, type MapPart } from "./buildIndex";
import { keepMapSpots } from "../finders/assetPlaces";
import { mapFieldsOf } from "./mapFields";
import type { SearchIndex, SearchMap } from "./searchIndex";

/** What the page learns of a held file: enough for the index's problems and nothing of its events. */
export type HeldAnswer =
  | { held: true; unusable?: true; leftOut: number; eventsNotMapping: boolean; ms: number }
  | { asText: string }
  | { unreadable: string };

/** A held map as the index lists it: its file, id and name (from MapInfos, on the page). */
export interface HeldMapEntry {
  fileName: string;
  mapId: number;
  mapName: string;
}

export interface HeldContext {
  projectPath: string;
  engineType: EngineType;
  switches: readonly unknown[];
  variables: readonly unknown[];
  /** This reader's maps, in the index's order (by map id). */
  maps: readonly HeldMapEntry[];
}

export interface HeldQuery {
  projectPath: string;
  state: DialogState;
  /** Only the first hits cross, with every file's count; the others stay here for the rows asked later. */
  firstHits?: number;
}

/** Rows of the last query's hits in one file. */
export interface HeldRows {
  file: string;
  from: number;
  to: number;
}

export interface HeldHits {
  byFile: [string, PackedHits][];
  /** Every file's count of hits, when only the first hits were sent. */
  counts?: [string, number][];
  /** The commands a hit's description names by its place here (DESCRIBED_AT and the place). */
  commands: unknown[];
  /** The worker's time: finding the hits, and packing them. */
  findMs: number;
  packMs: number;
}

/** A command hit's description until the page describes its command. */
export const DESCRIBED_AT = "\u0000";

export class HeldShard {
  private projectPath = "";
  private readonly parts = new Map<string, MapPart>();
  private index: SearchIndex | undefined;
  // The last query's hits, for the rows the page asks for next.
  private lastHits = new Map<string, SearchResult[]>();
  // The command each command hit of the last query describes.
  private commandOf = new Map<SearchResult, unknown>();

  /** Takes in a batch read of map files and keeps their digests. */
  holdText(projectPath: string, text: string, relativePaths: readonly string[]): HeldAnswer[] {
    if (projectPath !== this.projectPath) this.forget(projectPath);
    const lines = entryLines(text);
    if (lines.length !== relativePaths.length) throw new Error("The host answered another number of files.");
    return lines.map((line, i) => {
      const start = performance.now();
      const entry = JSON.parse(line) as ValueEntry;
      if ("unreadable" in entry) return { unreadable: entry.unreadable };
      if ("unparsable" in entry) return { asText: entry.unparsable };
      if (entry.aliased) return { asText: "The file uses aliases." };
      const part = mapPartOf(mapFieldsOf(plainOfTagged(entry.value).plain));
      const fileName = relativePaths[i].replace(/^YAML\//, "");
      this.parts.set(fileName, part);
      this.index = undefined;
      const ms = performance.now() - start;
      if (part.unusable) return { held: true, unusable: true, leftOut: 0, eventsNotMapping: false, ms };
      return { held: true, leftOut: part.leftOut, eventsNotMapping: part.eventsNotMapping, ms };
    });
  }

  /** The names and map order of the index just loaded; the maps' asset spots are read now. */
  setContext(context: HeldContext): void {
    if (context.projectPath !== this.projectPath) this.forget(context.projectPath);
    const maps: SearchMap[] = [];
    for (const entry of context.maps) {
      const part = this.parts.get(entry.fileName);
      if (!part) continue;
      const { map } = searchMapFrom(entry, part, {});
      if (!map) continue;
      map.mapName = entry.mapName;
      keepMapSpots(map, context.engineType);
      maps.push(map);
    }
    this.index = {
      projectPath: context.projectPath,
      engineType: context.engineType,
      switches: context.switches,
      variables: context.variables,
      commonEvents: [],
      mapInfos: {},
      maps,
      problems: [],
    };
  }

  /** The hits of the query in the held maps, by map file in the index's order. */
  find(query: HeldQuery): HeldHits {
    const commands: unknown[] = [];
    if (!this.index || query.projectPath !== this.projectPath) return { byFile: [], commands, findMs: 0, packMs: 0 };
    const start = performance.now();
    const describe = (command: unknown) => `${DESCRIBED_AT}${commands.push(command) - 1}`;
    const byFile = new Map<string, SearchResult[]>();
    for (const hit of findResults(this.index, query.state, describe)) {
      const file = hit.mapFile ?? "";
      const hits = byFile.get(file);
      if (hits) hits.push(hit);
      else byFile.set(file, [hit]);
    }
    const found = performance.now();
    if (query.firstHits !== undefined) {
      this.lastHits = byFile;
      this.commandOf.clear();
      for (const hits of byFile.values())
        for (const hit of hits)
          if (hit.description.startsWith(DESCRIBED_AT))
            this.commandOf.set(hit, commands[Number(hit.description.slice(1))]);
      const first: HeldHits["byFile"] = [];
      let left = query.firstHits;
      for (const [file, hits] of byFile) {
        if (left <= 0) break;
        first.push([file, packHits(hits.slice(0, left))]);
        left -= hits.length;
      }
      const counts = [...byFile].map(([file, hits]): [string, number] => [file, hits.length]);
      // The first hits are the first made, so their commands are the first described.
      const described = commands.slice(0, query.firstHits);
      return { byFile: first, counts, commands: described, findMs: found - start, packMs: performance.now() - found };
    }
    const packed: HeldHits["byFile"] = [...byFile].map(([file, hits]) => [file, packHits(hits)]);
    return { byFile: packed, commands, findMs: found - start, packMs: performance.now() - found };
  }

  /** Rows of the last query's hits in one file, for the rows the page shows next. */
  rows({ file, from, to }: HeldRows): HeldHits {
    const commands: unknown[] = [];
    const describe = (command: unknown) => `${DESCRIBED_AT}${commands.push(command) - 1}`;
    const hits = (this.lastHits.get(file) ?? []).slice(from, to).map((hit) => {
      const command = this.commandOf.get(hit);
      return command === undefined ? hit : { ...hit, description: describe(command) };
    });
    return { byFile: [[file, packHits(hits)]], commands, findMs: 0, packMs: 0 };
  }

  forget(projectPath = ""): void {
    this.projectPath = projectPath;
    this.parts.clear();
    this.lastHits.clear();
    this.commandOf.clear();
    this.index = undefined;
  }
}
