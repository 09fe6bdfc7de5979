// The search index: a plain digest of one project's YAML files, built by `loadSearchIndex` and
// never changed afterwards. The finders read nothing else.
//
//   switches, variables   System.yaml's name lists as they are (index = id, item 0 holds no name)
//   commonEvents          one SearchCommonEvent per usable item of CommonEvents.yaml, file order
//   mapInfos              MapInfos.yaml as a plain mapping from map id to map info
//   maps                  one SearchMap per usable map file, by map id
//   problems              every file left out, or read only in part, with the reason: a search
//                         over an index with problems is not complete
//
// SearchMap.events holds the events as the file holds them (plain values, in the mapping's order);
// SearchMap.links says, for an event of that list, whether it is a wide event's ghost or a placed
// template copy and where its marker comments are.
import type { EngineType, PlainRecord } from "../../foundation/model";
import type { MarkerKind, TemplateLink } from "../results/searchResult";

export type { PlainRecord };

/** The finders' rules: "unknown" reads as VX Ace, as the command catalogue does. */
export type SearchEngine = "xp" | "vx" | "vxace";

export function searchEngineOf(engineType: EngineType | undefined): SearchEngine {
  return engineType === "xp" || engineType === "vx" ? engineType : "vxace";
}

export interface SearchCommonEvent {
  id: number;
  name: string;
  trigger: number;
  switch_id: number;
  list: readonly unknown[];
}

export interface GhostLink {
  masterId: number;
  offsetX: number;
  offsetY: number;
}

export interface MarkerLine {
  pageIndex: number;
  lineIndex: number;
  kind: MarkerKind;
}

export interface EventLinks {
  ghost?: GhostLink;
  template?: TemplateLink;
  markers: readonly MarkerLine[];
}

export interface SearchMap {
  fileName: string;
  mapId: number;
  mapName: string;
  /** Event records with a whole-number `id`, in the mapping's order (numeric keys ascending). */
  events: readonly PlainRecord[];
  /** Links of the events above, by the event record itself. */
  links: ReadonlyMap<PlainRecord, EventLinks>;
  bgm: unknown;
  bgs: unknown;
  parallax_name: unknown;
}

export type SearchFileProblemKind =
  /** The file could not be read. */
  | "unreadable"
  /** Its text is not YAML this program can read. */
  | "unparsable"
  /** Read, but its contents have the wrong shape; it is left out. */
  | "unusable"
  /** Parts of it have the wrong shape and are left out; the rest is searched. */
  | "incomplete"
  /** Listed as a map but not named Map + digits + .yaml. */
  | "misnamed"
  /** Another map file has the same map id. */
  | "duplicate";

export interface SearchFileProblem {
  fileName: string;
  kind: SearchFileProblemKind;
  error: string;
}

export interface SearchIndex {
  projectPath: string;
  engineType: EngineType;
  switches: readonly unknown[];
  variables: readonly unknown[];
  commonEvents: readonly SearchCommonEvent[];
  mapInfos: Readonly<PlainRecord>;
  maps: readonly SearchMap[];
  problems: readonly SearchFileProblem[];
}

const NO_LINKS: EventLinks = { markers: [] };

export function linksOf(map: SearchMap, event: PlainRecord): EventLinks {
  return map.links.get(event) ?? NO_LINKS;
}
