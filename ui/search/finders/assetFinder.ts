// Asset file names wherever event data and map properties name one, each hit saying exactly which
// value holds the name so that a replacement can rename it.
//
//   findAssetUsages(index, query, exact = false) → SearchResult[]
//   listKnownAssets(index)                       → sorted names
//
// The engine decides what a code means: on XP, Show Text holds dialogue and no face, Change Actor
// Graphic names a battler where the others name a face, and Set Move Route is 209 (205 is Change
// Fog Tone there).
import { codeOf, isRecord, parametersOf, stepCodeOf, stepParametersOf } from "../indexing/plainValues";
import { searchEngineOf, type SearchEngine, type SearchIndex, type SearchMap } from "../indexing/searchIndex";
import { commonEventFields, eventFields, mapFields, pageId, pagesOfIndex, pagesOfMap } from "../results/resultFields";
import type { AssetTarget, MapAssetProperty, SearchAssetType, SearchResult } from "../results/searchResult";

const CHANGE_GRAPHIC_STEP = 41;

/** One value the finder tests, and how a hit on it is described and addressed. */
interface AssetSpot {
  assetType: SearchAssetType;
  value: unknown;
  lead: string;
  /** The end of a command hit's id. */
  suffix?: string;
  subIndex?: number;
  moveRouteIndex?: number;
  mapProperty?: MapAssetProperty;
}

type Visit = (spot: AssetSpot) => void;

function soundName(value: unknown): unknown {
  return isRecord(value) ? value.name : value;
}

const SOUNDS: Readonly<Record<number, ["bgm" | "bgs" | "me" | "se", string]>> = {
  132: ["bgm", "BGM"],
  241: ["bgm", "BGM"],
  245: ["bgs", "BGS"],
  133: ["me", "ME"],
  249: ["me", "ME"],
  250: ["se", "SE"],
};

function routeSpots(route: unknown, visit: Visit, suffixed: boolean): void {
  const steps = isRecord(route) && Array.isArray(route.list) ? route.list : [];
  for (let i = 0; i < steps.length; i++) {
    if (stepCodeOf(steps[i]) !== CHANGE_GRAPHIC_STEP) continue;
    visit({
      assetType: "move_route_graphic",
      value: stepParametersOf(steps[i])[0],
      lead: "Move Route Graphic: ",
      moveRouteIndex: i,
      suffix: suffixed ? `mr_${i}` : undefined,
    });
  }
}

function commandSpots(command: unknown, engine: SearchEngine, visit: Visit): void {
  const code = codeOf(command);
  if (typeof code !== "number") return;
  const p = parametersOf(command);
  const sound = SOUNDS[code];
  if (sound) {
    visit({ assetType: sound[0], value: soundName(p[0]), lead: `${sound[1]} Audio: `, subIndex: 0, suffix: "audio" });
  } else if (code === 101 && engine !== "xp") {
    visit({ assetType: "face_graphic", value: p[0], lead: "Show Text Face: ", subIndex: 0, suffix: "face" });
  } else if (code === 231) {
    visit({ assetType: "picture", value: p[1], lead: "Picture: ", subIndex: 1, suffix: "pic" });
  } else if (code === 322) {
    visit({ assetType: "actor_character_graphic", value: p[1], lead: "Actor Character Graphic: ", subIndex: 1, suffix: "act_char" });
    if (engine === "xp") {
      visit({ assetType: "actor_battler_graphic", value: p[3], lead: "Actor Battler Graphic: ", subIndex: 3, suffix: "act_battler" });
    } else {
      visit({ assetType: "actor_face_graphic", value: p[3], lead: "Actor Face Graphic: ", subIndex: 3, suffix: "act_face" });
    }
  } else if (code === (engine === "xp" ? 209 : 205)) {
    routeSpots(p[1], visit, true);
  }
}

const MAP_PROPERTIES: readonly [MapAssetProperty, SearchAssetType, string, string][] = [
  ["bgm", "map_bgm", "Map BGM: ", "bgm"],
  ["bgs", "map_bgs", "Map BGS: ", "bgs"],
  ["parallax_name", "map_parallax", "Parallax Backdrop: ", "parallax"],
];

function mapPropertyValue(map: SearchMap, property: MapAssetProperty): unknown {
  if (property === "parallax_name") return map.parallax_name;
  const sound = map[property];
  return isRecord(sound) ? sound.name : undefined;
}

function assetFields(spot: AssetSpot, name: string): Pick<SearchResult, "assetName" | "assetType" | "assetTarget" | "description"> {
  const target: AssetTarget = { assetType: spot.assetType, currentAssetName: name };
  if (spot.subIndex !== undefined) target.subIndex = spot.subIndex;
  if (spot.mapProperty !== undefined) target.mapProperty = spot.mapProperty;
  if (spot.moveRouteIndex !== undefined) target.moveRouteIndex = spot.moveRouteIndex;
  return { assetName: name, assetType: spot.assetType, assetTarget: target, description: `${spot.lead}"${name}"` };
}

export function findAssetUsages(index: SearchIndex, query: string, exact = false): SearchResult[] {
  const q = query.trim().toLowerCase();
  if (q === "") return [];
  const engine = searchEngineOf(index.engineType);
  const matches = (value: unknown): value is string => {
    if (typeof value !== "string" || value === "") return false;
    const lower = value.toLowerCase();
    return exact ? lower === q : lower.includes(q);
  };
  const hits: SearchResult[] = [];

  const scanList = (list: readonly unknown[], idPrefix: string, fields: Omit<SearchResult, "id" | "matchType" | "description">) => {
    for (let line = 0; line < list.length; line++) {
      const command = list[line];
      commandSpots(command, engine, (spot) => {
        if (!matches(spot.value)) return;
        hits.push({
          ...fields,
          id: `${idPrefix}_l_${line}_${spot.suffix}`,
          matchType: "asset",
          lineIndex: line,
          commandCode: codeOf(command) as number,
          ...assetFields(spot, spot.value),
        });
      });
    }
  };

  for (const map of index.maps) {
    for (const [property, assetType, lead, idPart] of MAP_PROPERTIES) {
      const value = mapPropertyValue(map, property);
      if (!matches(value)) continue;
      const spot: AssetSpot = { assetType, value, lead, mapProperty: property };
      hits.push({ ...mapFields(map), id: `map_${map.mapId}_prop_${idPart}`, matchType: "asset", ...assetFields(spot, value) });
    }
    for (const place of pagesOfMap(map)) {
      const fields = { ...eventFields(map, place.event), pageIndex: place.pageIndex };
      const graphic = isRecord(place.page.graphic) ? place.page.graphic.character_name : undefined;
      if (matches(graphic)) {
        const spot: AssetSpot = { assetType: "character_graphic", value: graphic, lead: "Character Graphic: " };
        hits.push({ ...fields, id: `${pageId(place)}_graphic`, matchType: "asset", graphicName: graphic, ...assetFields(spot, graphic) });
      }
      routeSpots(place.page.move_route, (spot) => {
        if (!matches(spot.value)) return;
        hits.push({ ...fields, id: `${pageId(place)}_amr_${spot.moveRouteIndex}`, matchType: "asset", ...assetFields(spot, spot.value) });
      }, false);
      const list = Array.isArray(place.page.list) ? place.page.list : [];
      scanList(list, `map_${map.mapId}_ev_${place.eventId}_p_${place.pageIndex}`, fields);
    }
  }
  for (const commonEvent of index.commonEvents) {
    scanList(commonEvent.list, `commonEvent_${commonEvent.id}_ev_ce_p_0`, commonEventFields(commonEvent));
  }
  return hits;
}

const assetCollator = new Intl.Collator(undefined, { sensitivity: "base" });

export function listKnownAssets(index: SearchIndex): string[] {
  const engine = searchEngineOf(index.engineType);
  const names = new Set<string>();
  const add = (value: unknown) => {
    if (typeof value !== "string") return;
    const name = value.trim();
    if (name !== "") names.add(name);
  };
  const addSpot = (spot: AssetSpot) => add(spot.value);
  const addList = (list: readonly unknown[]) => {
    for (const command of list) commandSpots(command, engine, addSpot);
  };
  for (const map of index.maps) for (const [property] of MAP_PROPERTIES) add(mapPropertyValue(map, property));
  for (const place of pagesOfIndex(index)) {
    if (isRecord(place.page.graphic)) add(place.page.graphic.character_name);
    routeSpots(place.page.move_route, addSpot, false);
    addList(Array.isArray(place.page.list) ? place.page.list : []);
  }
  for (const commonEvent of index.commonEvents) addList(commonEvent.list);
  return [...names].sort((a, b) => assetCollator.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0));
}
