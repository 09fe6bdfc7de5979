// One hit of a project-wide search: what the dialog lists, the shell navigates to and the
// replacement rewrites.
//
//   targetType "map":         mapFile, mapId, mapName; eventId, eventName, eventX, eventY and
//                             pageIndex for hits inside an event (map property hits have none)
//   targetType "commonEvent": commonEventId, commonEventName
//   command hits:             lineIndex (0-based, in the page's or common event's list) and
//                             commandCode (the code read from the command)
//   asset hits:               assetName, assetType and assetTarget (which value holds the name)
//
// The ghosts of a wide event (the copies that fill its other tiles) give no hits of their own while
// their master is on the map: the master's hit stands for every copy, and a replacement changes
// the copies with it. A hit inside a ghost whose master is gone names that master in `eventId`;
// the ghost, which holds the hit in the file, is `ghostEventId`, and the result's `id` is built
// from the ghost's id. A replacement addresses `ghostEventId ?? eventId`.
// A hit inside a placed template copy carries `template` (its source); a hit on one of the
// editor's marker comments carries `markerComment` and must be left alone by a replacement.

export type SearchTargetType = "map" | "commonEvent";

export type SearchMatchType =
  "page_condition" | "common_event_condition" | "command" | "event_name" | "graphic" | "command_list" | "asset";

/** The kinds of value the asset finder reports. */
export type SearchAssetType =
  | "map_bgm"
  | "map_bgs"
  | "map_parallax"
  | "character_graphic"
  | "move_route_graphic"
  | "face_graphic"
  | "picture"
  | "bgm"
  | "bgs"
  | "me"
  | "se"
  | "actor_character_graphic"
  | "actor_face_graphic"
  /** XP's Change Actor Graphic names a battler where the others name a face. */
  | "actor_battler_graphic";

export type MapAssetProperty = "bgm" | "bgs" | "parallax_name";

/** Exactly which value of the file holds an asset name. */
export interface AssetTarget {
  assetType: SearchAssetType;
  /** Parameter position, for command hits other than move-route steps. */
  subIndex?: number;
  /** For map-property hits. */
  mapProperty?: MapAssetProperty;
  /** 0-based step of a move route (a page's route, or the route of a Set Move Route command). */
  moveRouteIndex?: number;
  currentAssetName: string;
}

/** Comments the map editor writes to tie wide events and template copies together. */
export type MarkerKind = "wide" | "ghost" | "template";

export interface TemplateLink {
  mapId: number;
  eventId: number;
}

export interface SearchResult {
  /** Unique within one finder's list; the row key. */
  id: string;
  targetType: SearchTargetType;
  mapFile?: string;
  mapId?: number;
  mapName?: string;
  eventId?: number;
  eventName?: string;
  eventX?: number;
  eventY?: number;
  pageIndex?: number;
  commonEventId?: number;
  commonEventName?: string;
  matchType: SearchMatchType;
  lineIndex?: number;
  commandCode?: number;
  description: string;
  graphicName?: string;
  graphicIndex?: number;
  graphicDirection?: number;
  graphicPattern?: number;
  assetName?: string;
  assetType?: SearchAssetType;
  assetTarget?: AssetTarget;
  /** The ghost event that holds the hit; `eventId` is then its master. */
  ghostEventId?: number;
  /** The template this event is a placed copy of. */
  template?: TemplateLink;
  /** The hit is one of the editor's marker comments. */
  markerComment?: MarkerKind;
}
