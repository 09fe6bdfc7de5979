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

/** A kind of place that names an asset, and how a hit on it is described and addressed. */
export interface SpotKind {
  assetType: SearchAssetType;
  lead: string;
  /** The end of a command hit's id (a route step's is made from its index). */
  suffix?: string;
  subIndex?: number;
  mapProperty?: MapAssetProperty;
}

/** Called for every value the finder tests; `step` is a move-route step's index. */
export type Visit = (kind: SpotKind, value: unknown, step?: number) => void;

const spot = (assetType: SearchAssetType, lead: string, subIndex?: number, suffix?: string): SpotKind => ({
  assetType,
  lead,
  subIndex,
  suffix,
});
const ROUTE_STEP = spot("move_route_graphic", "Move Route Graphic: ");
const FACE = spot("face_graphic", "Show Text Face: ", 0, "face");
const PICTURE = spot("picture", "Picture: ", 1, "pic");
const ACTOR_CHARACTER = spot("actor_character_graphic", "Actor Character Graphic: ", 1, "act_char");
const ACTOR_FACE = spot("actor_face_graphic", "Actor Face Graphic: ", 3, "act_face");
const ACTOR_BATTLER = spot("actor_battler_graphic", "Actor Battler Graphic: ", 3, "act_battler");
const CHARACTER = spot("character_graphic", "Character Graphic: ");
const BGM = spot("bgm", "BGM Audio: ", 0, "audio");
const SOUNDS: Readonly<Record<number, SpotKind>> = {
  132: BGM,
  241: BGM,
  245: spot("bgs", "BGS Audio: ", 0, "audio"),
  133: spot("me", "ME Audio: ", 0, "audio"),
  249: spot("me", "ME Audio: ", 0, "audio"),
  250: spot("se", "SE Audio: ", 0, "audio"),
};

function soundName(value: unknown): unknown {
  return isRecord(value) ? value.name : value;
}

export function routeSpots(route: unknown, visit: Visit): void {
  const steps = isRecord(route) && Array.isArray(route.list) ? route.list : [];
  for (let i = 0; i < steps.length; i++) {
    if (stepCodeOf(steps[i]) === CHANGE_GRAPHIC_STEP) visit(ROUTE_STEP, stepParametersOf(steps[i])[0], i);
  }
}

/** Every value of a command that names an asset, as the engine reads the command. */
export function commandSpots(command: unknown, engine: SearchEngine, visit: Visit): void {
  const code = codeOf(command);
  if (typeof code !== "number") return;
  const p = parametersOf(command);
  const sound = SOUNDS[code];
  if (sound) {
    visit(sound, soundName(p[0]));
  } else if (code === 101 && engine !== "xp") {
    visit(FACE, p[0]);
  } else if (code === 231) {
    visit(PICTURE, p[1]);
  } else if (code === 322) {
    // Character first, then the face (a battler on XP).
    visit(ACTOR_CHARACTER, p[1]);
    visit(engine === "xp" ? ACTOR_BATTLER : ACTOR_FACE, p[3]);
  } else if (code === (engine === "xp" ? 209 : 205)) {
    routeSpots(p[1], visit);
  }
}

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

type AssetFields = Pick<SearchResult, "matchType" | "assetName" | "assetType" | "assetTarget" | "description">;

function assetFields(kind: SpotKind, name: string, step?: number): AssetFields {
  const target: AssetTarget = { assetType: kind.assetType, currentAssetName: name };
  if (kind.subIndex !== undefined) target.subIndex = kind.subIndex;
  if (kind.mapProperty !== undefined) target.mapProperty = kind.mapProperty;
  if (step !== undefined) target.moveRouteIndex = step;
  return {
    matchType: "asset",
    assetName: name,
    assetType: kind.assetType,
    assetTarget: target,
    description: `${kind.lead}"${name}"`,
  };
}

type PlaceFields = Omit<SearchResult, "id" | "matchType" | "description">;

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

export function findAssetUsages(index: SearchIndex, query: string, exact = false): SearchResult[] {
  const matches = assetNameMatcher(query, exact);
  if (!matches) return [];
  const engine = searchEngineOf(index.engineType);
  const hits: SearchResult[] = [];

  const scanList = (list: readonly unknown[], idPrefix: string, fields: () => PlaceFields) => {
    for (let line = 0; line < list.length; line++) {
      const command = list[line];
      commandSpots(command, engine, (kind, value, step) => {
        if (!matches(value)) return;
        const suffix = kind.suffix ?? `mr_${step}`;
        hits.push({
          ...fields(),
          id: `${idPrefix}_l_${line}_${suffix}`,
          lineIndex: line,
          commandCode: codeOf(command) as number,
          ...assetFields(kind, value, step),
        });
      });
    }
  };

  for (const map of index.maps) {
    for (const [property, kind, idPart] of MAP_PROPERTIES) {
      const value = mapPropertyValue(map, property);
      if (matches(value))
        hits.push({ ...mapFields(map), id: `map_${map.mapId}_prop_${idPart}`, ...assetFields(kind, value) });
    }
    for (const place of pagesOfMap(map)) {
      let placeFields: PlaceFields | undefined;
      const fields = () => (placeFields ??= { ...eventFields(map, place.event), pageIndex: place.pageIndex });
      const graphic = isRecord(place.page.graphic) ? place.page.graphic.character_name : undefined;
      if (matches(graphic))
        hits.push({
          ...fields(),
          id: `${pageId(place)}_graphic`,
          graphicName: graphic,
          ...assetFields(CHARACTER, graphic),
        });
      routeSpots(place.page.move_route, (kind, value, step) => {
        if (matches(value))
          hits.push({ ...fields(), id: `${pageId(place)}_amr_${step}`, ...assetFields(kind, value, step) });
      });
      scanList(Array.isArray(place.page.list) ? place.page.list : [], pageId(place), fields);
    }
  }
  for (const commonEvent of index.commonEvents) {
    const fields = commonEventFields(commonEvent);
    scanList(commonEvent.list, `commonEvent_${commonEvent.id}_ev_ce_p_0`, () => fields);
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
  return [...names].sort((a, b) => assetCollator.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0));
}
