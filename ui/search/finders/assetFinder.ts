// Asset file names wherever event data and map properties name one, each hit saying exactly which
// value holds the name so that a replacement can rename it; where each command names one is read
// as the engine reads it (assetPlaces.ts).
//
//   findAssetUsages(index, query, exact = false) → SearchResult[]
//   listKnownAssets(index)                       → sorted names
//   knownAssetNames(index), sortedAssetNames(names)  the same in two steps, for an index held in parts
import { codeOf, isRecord } from "../indexing/plainValues";
import { searchEngineOf, type SearchIndex, type SearchMap } from "../indexing/searchIndex";
import { commonEventFields, eventFields, mapFields, pageId, pagesOfIndex, pagesOfMap } from "../results/resultFields";
import { assetFields, assetHit, hitPlace, type AssetSpot, type HitPlace } from "../results/hitShapes";
import type { AssetTarget, MapAssetProperty, SearchResult } from "../results/searchResult";
import {
  CHARACTER,
  commandSpots,
  keptListSpots,
  keptRouteSpots,
  routeSpots,
  type KeptSpots,
  type SpotKind,
  type Visit,
} from "./assetPlaces";

const MAP_PROPERTIES: readonly [MapAssetProperty, SpotKind, string][] = [
  ["bgm", { assetType: "map_bgm", lead: "Map BGM: ", mapProperty: "bgm" }, "bgm"],
  ["bgs", { assetType: "map_bgs", lead: "Map BGS: ", mapProperty: "bgs" }, "bgs"],
  [
    "parallax_name",
    { assetType: "map_parallax", lead: "Parallax Backdrop: ", mapProperty: "parallax_name" },
    "parallax",
  ],
];

function mapPropertyValue(map: SearchMap, property: MapAssetProperty): unknown {
  if (property === "parallax_name") return map.parallax_name;
  const sound = map[property];
  return isRecord(sound) ? sound.name : undefined;
}

function spotOf(kind: SpotKind, name: string, step?: number): AssetSpot {
  const target: AssetTarget = { assetType: kind.assetType, currentAssetName: name };
  if (kind.subIndex !== undefined) target.subIndex = kind.subIndex;
  if (kind.mapProperty !== undefined) target.mapProperty = kind.mapProperty;
  if (step !== undefined) target.moveRouteIndex = step;
  return { assetType: kind.assetType, assetTarget: target, name, description: `${kind.lead}"${name}"` };
}

/** The finder's test of a value: a non-empty text equal to the query or holding it, ignoring case. */
export function assetNameMatcher(query: string, exact = false): ((value: unknown) => value is string) | undefined {
  const q = query.trim().toLowerCase();
  if (q === "") return undefined;
  return (value: unknown): value is string => {
    if (typeof value !== "string" || value === "") return false;
    const lower = value.toLowerCase();
    return exact ? lower === q : lower.includes(q);
  };
}

/** The test of a name kept in lower case; nothing for an empty query. */
function lowerNameMatcher(query: string, exact: boolean): ((lower: string) => boolean) | undefined {
  const q = query.trim().toLowerCase();
  if (q === "") return undefined;
  return exact ? (lower) => lower === q : (lower) => lower.includes(q);
}

export function findAssetUsages(index: SearchIndex, query: string, exact = false): SearchResult[] {
  const matches = assetNameMatcher(query, exact);
  const lowerMatches = lowerNameMatcher(query, exact);
  if (!matches || !lowerMatches) return [];
  const engine = searchEngineOf(index.engineType);
  const hits: SearchResult[] = [];

  // The hits of the kept names that match; `idOf` gives a hit's id from its spot.
  const spotHits = (
    spots: KeptSpots,
    placeOf: () => HitPlace,
    idOf: (i: number) => string,
    list?: readonly unknown[],
  ) => {
    for (let i = 0; i < spots.names.length; i++) {
      if (!lowerMatches(spots.lowerNames[i])) continue;
      const line = spots.lines[i];
      const spot = spotOf(spots.kinds[i], spots.names[i], spots.steps[i]);
      const at = list ? { line, code: codeOf(list[line]) as number } : undefined;
      hits.push(assetHit(placeOf(), idOf(i), spot, at));
    }
  };
  const listHits = (list: readonly unknown[], idPrefix: string, placeOf: () => HitPlace) => {
    const spots = keptListSpots(list, engine);
    const idOf = (i: number) => `${idPrefix}_l_${spots.lines[i]}_${spots.kinds[i].suffix ?? `mr_${spots.steps[i]}`}`;
    spotHits(spots, placeOf, idOf, list);
  };

  for (const map of index.maps) {
    for (const [property, kind, idPart] of MAP_PROPERTIES) {
      const value = mapPropertyValue(map, property);
      if (matches(value))
        hits.push(assetHit(hitPlace(mapFields(map)), `map_${map.mapId}_prop_${idPart}`, spotOf(kind, value)));
    }
    for (const place of pagesOfMap(map)) {
      let pagePlace: HitPlace | undefined;
      const placeOf = () => {
        if (pagePlace) return pagePlace;
        const fields = eventFields(map, place.event);
        fields.pageIndex = place.pageIndex;
        return (pagePlace = hitPlace(fields));
      };
      const graphic = isRecord(place.page.graphic) ? place.page.graphic.character_name : undefined;
      if (matches(graphic)) {
        const own = { id: `${pageId(place)}_graphic`, graphicName: graphic };
        hits.push(Object.assign({}, placeOf().fields, own, assetFields(spotOf(CHARACTER, graphic))));
      }
      const route = keptRouteSpots(place.page.move_route);
      spotHits(route, placeOf, (i) => `${pageId(place)}_amr_${route.steps[i]}`);
      listHits(Array.isArray(place.page.list) ? place.page.list : [], pageId(place), placeOf);
    }
  }
  for (const commonEvent of index.commonEvents) {
    const place = hitPlace(commonEventFields(commonEvent));
    listHits(commonEvent.list, `commonEvent_${commonEvent.id}_ev_ce_p_0`, () => place);
  }
  return hits;
}

const assetCollator = new Intl.Collator(undefined, { sensitivity: "base" });

export function knownAssetNames(index: SearchIndex): Set<string> {
  const engine = searchEngineOf(index.engineType);
  const names = new Set<string>();
  const add = (value: unknown) => {
    if (typeof value !== "string") return;
    const name = value.trim();
    if (name !== "") names.add(name);
  };
  const addSpot: Visit = (_kind, value) => add(value);
  const addList = (list: readonly unknown[]) => {
    for (const command of list) commandSpots(command, engine, addSpot);
  };
  for (const map of index.maps) for (const [property] of MAP_PROPERTIES) add(mapPropertyValue(map, property));
  for (const place of pagesOfIndex(index)) {
    if (isRecord(place.page.graphic)) add(place.page.graphic.character_name);
    routeSpots(place.page.move_route, addSpot);
    addList(Array.isArray(place.page.list) ? place.page.list : []);
  }
  for (const commonEvent of index.commonEvents) addList(commonEvent.list);
  return names;
}

export function sortedAssetNames(names: Iterable<string>): string[] {
  return [...names].sort((a, b) => assetCollator.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0));
}

export function listKnownAssets(index: SearchIndex): string[] {
  return sortedAssetNames(knownAssetNames(index));
}
