// The search source over an index held whole on the page: every query runs the finders here, and
// the last query's hits are kept so that the rows asked for later do not search again.
//
//   pageSource(index, mapFiles) → SearchSource
import { searchInputs, type DialogState, type SearchScope } from "../dialog/dialogState";
import { listKnownAssets } from "../finders/assetFinder";
import { listCharacterGraphics } from "../finders/eventFinders";
import { findResults, scopedIndex } from "../finders/tabResults";
import { indexedCommandsOf } from "../replace/indexedCommands";
import { commandDescriber } from "../results/commandContext";
import type { SearchResult } from "../results/searchResult";
import type { SearchIndex } from "./searchIndex";
import type { QueryHits, SearchSource } from "./searchSource";

interface Found {
  key: string;
  all: SearchResult[];
  byMap: Map<string, SearchResult[]>;
}

function grouped(all: readonly SearchResult[]): Map<string, SearchResult[]> {
  const byMap = new Map<string, SearchResult[]>();
  for (const hit of all) {
    if (hit.targetType !== "map" || hit.mapFile === undefined) continue;
    const hits = byMap.get(hit.mapFile);
    if (hits) hits.push(hit);
    else byMap.set(hit.mapFile, [hit]);
  }
  return byMap;
}

export function pageSource(index: SearchIndex, mapFiles: readonly string[]): SearchSource {
  const describe = commandDescriber(index, mapFiles);
  let last: Found | null = null;
  const found = (state: DialogState): Found => {
    const key = JSON.stringify(searchInputs(state));
    if (last?.key !== key) {
      const all = findResults(index, state, describe);
      last = { key, all, byMap: grouped(all) };
    }
    return last;
  };
  let indexed: ReturnType<typeof indexedCommandsOf> | null = null;
  const scoped = (scope: SearchScope) => scopedIndex(index, scope);

  return {
    projectPath: index.projectPath,
    engineType: index.engineType,
    switches: index.switches,
    variables: index.variables,
    mapInfos: index.mapInfos,
    commonEvents: index.commonEvents,
    maps: index.maps.map(({ fileName, mapId, mapName }) => ({ fileName, mapId, mapName })),
    problems: index.problems,
    query: (state, first) => {
      const { all, byMap } = found(state);
      const hits: QueryHits = {
        count: all.length,
        mapCounts: [...byMap].map(([fileName, hits]) => [fileName, hits.length] as const),
        firstMapHits: all.filter((hit) => hit.targetType === "map").slice(0, Math.max(0, first)),
        commonEventHits: all.filter((hit) => hit.targetType === "commonEvent"),
      };
      return Promise.resolve(hits);
    },
    mapHits: (state, fileName, from, to) =>
      Promise.resolve((found(state).byMap.get(fileName) ?? []).slice(Math.max(0, from), Math.max(0, to))),
    allHits: (state) => Promise.resolve([...found(state).all]),
    characterGraphics: (scope) => Promise.resolve(listCharacterGraphics(scoped(scope))),
    knownAssets: (scope) => Promise.resolve(listKnownAssets(scoped(scope))),
    indexedCommands: (fileName, results) => {
      indexed ??= indexedCommandsOf(index);
      return Promise.resolve(indexed(fileName, results));
    },
  };
}
