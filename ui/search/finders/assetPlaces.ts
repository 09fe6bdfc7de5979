// Where event data names an asset, as the engine reads each command: on XP, Show Text holds
// dialogue and no face, Change Actor Graphic names a battler where the others name a face, and Set
// Move Route is 209 (205 is Change Fog Tone there). The names a command list or a move route holds
// are read once and kept while it is (an index's lists are never changed), for every query after.
//
//   commandSpots(command, engine, visit) / routeSpots(route, visit)  every value read as a name
//   keptListSpots(list, engine) / keptRouteSpots(route)              their non-empty texts, kept
//   keepMapSpots(map, engineType) / keepListSpots(lists, engineType) read them while the index is built
import { codeFilter, codesOfList, type CodeFilter } from "../indexing/listCodes";
import { codeOf, isRecord, parametersOf, stepCodeOf, stepParametersOf } from "../indexing/plainValues";
import { searchEngineOf, type SearchEngine, type SearchMap } from "../indexing/searchIndex";
import type { EngineType } from "../../foundation/model";
import { pagesOfMap } from "../results/resultFields";
import type { MapAssetProperty, SearchAssetType } from "../results/searchResult";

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
export const CHARACTER = spot("character_graphic", "Character Graphic: ");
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

/** The codes of the commands that can name an asset, as the engine reads them. */
const ASSET_CODES: Readonly<Record<SearchEngine, CodeFilter>> = {
  xp: codeFilter([...Object.keys(SOUNDS).map(Number), 231, 322, 209]),
  vx: codeFilter([...Object.keys(SOUNDS).map(Number), 101, 231, 322, 205]),
  vxace: codeFilter([...Object.keys(SOUNDS).map(Number), 101, 231, 322, 205]),
};

/** The names a list or route holds, in order: the command's line (or -1), the route step, the kind. */
export interface KeptSpots {
  engine: SearchEngine | undefined;
  lines: number[];
  steps: (number | undefined)[];
  kinds: SpotKind[];
  names: string[];
  lowerNames: string[];
}

const keptSpots = new WeakMap<readonly unknown[], KeptSpots>();

function spotsOf(
  key: readonly unknown[],
  engine: SearchEngine | undefined,
  read: (visit: Visit, at: { line: number }) => void,
): KeptSpots {
  const held = keptSpots.get(key);
  if (held && held.engine === engine) return held;
  const spots: KeptSpots = { engine, lines: [], steps: [], kinds: [], names: [], lowerNames: [] };
  const at = { line: -1 };
  read((kind, value, step) => {
    if (typeof value !== "string" || value === "") return;
    spots.lines.push(at.line);
    spots.steps.push(step);
    spots.kinds.push(kind);
    spots.names.push(value);
    spots.lowerNames.push(value.toLowerCase());
  }, at);
  // Most lists name no asset: they share one empty record, which the page need not collect.
  const kept = spots.names.length > 0 ? spots : noSpots(engine);
  keptSpots.set(key, kept);
  return kept;
}

const NO_SPOTS = new Map<SearchEngine | undefined, KeptSpots>();

function noSpots(engine: SearchEngine | undefined): KeptSpots {
  let none = NO_SPOTS.get(engine);
  if (!none) {
    none = Object.freeze({ engine, lines: [], steps: [], kinds: [], names: [], lowerNames: [] });
    NO_SPOTS.set(engine, none);
  }
  return none;
}

const NO_STEPS: readonly unknown[] = [];

/** The names a command list holds where the engine reads an asset. */
export function keptListSpots(list: readonly unknown[], engine: SearchEngine): KeptSpots {
  return spotsOf(list, engine, (visit, at) => {
    // The codes the index kept for the list: a code that is no whole number is let through, and
    // commandSpots reads it as it does any other.
    const wanted = ASSET_CODES[engine];
    const codes = codesOfList(list);
    for (at.line = 0; at.line < list.length; at.line++) {
      if (wanted(codes[at.line])) commandSpots(list[at.line], engine, visit);
    }
  });
}

/** The graphics a move route's steps name. */
export function keptRouteSpots(route: unknown): KeptSpots {
  const steps = isRecord(route) && Array.isArray(route.list) ? route.list : NO_STEPS;
  return spotsOf(steps, undefined, (visit) => routeSpots(route, visit));
}

/** Reads the names a map's pages hold now, while the index is built, rather than at the first query. */
export function keepMapSpots(map: SearchMap, engineType: EngineType): void {
  const engine = searchEngineOf(engineType);
  for (const place of pagesOfMap(map)) {
    keptRouteSpots(place.page.move_route);
    if (Array.isArray(place.page.list)) keptListSpots(place.page.list, engine);
  }
}

/** The same for common events' lists. */
export function keepListSpots(lists: readonly (readonly unknown[])[], engineType: EngineType): void {
  const engine = searchEngineOf(engineType);
  for (const list of lists) keptListSpots(list, engine);
}
