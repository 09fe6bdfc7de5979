// The hits a finder makes by the ten thousand (a command's, an asset name's), each with its place's
// fields first and its own after, in that order. In the usual places (an event page with its
// position, neither a ghost nor a template copy; a common event) a hit is one object literal: the
// engines build those far faster than an object copied or grown field by field.
import type { AssetTarget, SearchAssetType, SearchResult } from "./searchResult";

export type PlaceFields = Omit<SearchResult, "id" | "matchType" | "description">;

/** A place's fields, with which of the usual shapes they have. */
export interface HitPlace {
  fields: PlaceFields;
  shape: "page" | "commonEvent" | "other";
}

const PAGE_KEYS = [
  "targetType",
  "mapFile",
  "mapId",
  "mapName",
  "eventId",
  "eventName",
  "eventX",
  "eventY",
  "pageIndex",
];
const COMMON_EVENT_KEYS = ["targetType", "commonEventId", "commonEventName"];

function hasKeys(fields: PlaceFields, keys: readonly string[]): boolean {
  const own = Object.keys(fields);
  return own.length === keys.length && own.every((key, i) => key === keys[i]);
}

export function hitPlace(fields: PlaceFields): HitPlace {
  if (hasKeys(fields, PAGE_KEYS)) return { fields, shape: "page" };
  if (hasKeys(fields, COMMON_EVENT_KEYS)) return { fields, shape: "commonEvent" };
  return { fields, shape: "other" };
}

export function commandHit(
  place: HitPlace,
  id: string,
  lineIndex: number,
  commandCode: number,
  description: string,
): SearchResult {
  const f = place.fields;
  if (place.shape === "page") {
    return {
      targetType: "map",
      mapFile: f.mapFile,
      mapId: f.mapId,
      mapName: f.mapName,
      eventId: f.eventId,
      eventName: f.eventName,
      eventX: f.eventX,
      eventY: f.eventY,
      pageIndex: f.pageIndex,
      id,
      matchType: "command",
      lineIndex,
      commandCode,
      description,
    };
  }
  if (place.shape === "commonEvent") {
    return {
      targetType: "commonEvent",
      commonEventId: f.commonEventId,
      commonEventName: f.commonEventName,
      id,
      matchType: "command",
      lineIndex,
      commandCode,
      description,
    };
  }
  return Object.assign({}, f, { id, matchType: "command" as const, lineIndex, commandCode, description });
}

/** What an asset hit says of the name it found. */
export interface AssetSpot {
  assetType: SearchAssetType;
  assetTarget: AssetTarget;
  name: string;
  description: string;
}

/** An asset name's hit; `command` for a name a command holds. */
export function assetHit(
  place: HitPlace,
  id: string,
  spot: AssetSpot,
  command?: { line: number; code: number },
): SearchResult {
  const f = place.fields;
  if (place.shape === "page" && command) {
    return {
      targetType: "map",
      mapFile: f.mapFile,
      mapId: f.mapId,
      mapName: f.mapName,
      eventId: f.eventId,
      eventName: f.eventName,
      eventX: f.eventX,
      eventY: f.eventY,
      pageIndex: f.pageIndex,
      id,
      lineIndex: command.line,
      commandCode: command.code,
      matchType: "asset",
      assetName: spot.name,
      assetType: spot.assetType,
      assetTarget: spot.assetTarget,
      description: spot.description,
    };
  }
  if (place.shape === "commonEvent" && command) {
    return {
      targetType: "commonEvent",
      commonEventId: f.commonEventId,
      commonEventName: f.commonEventName,
      id,
      lineIndex: command.line,
      commandCode: command.code,
      matchType: "asset",
      assetName: spot.name,
      assetType: spot.assetType,
      assetTarget: spot.assetTarget,
      description: spot.description,
    };
  }
  const own = command ? { id, lineIndex: command.line, commandCode: command.code } : { id };
  return Object.assign({}, f, own, assetFields(spot));
}

/** The fields an asset hit ends with. */
export function assetFields(spot: AssetSpot): Pick<SearchResult, "matchType" | "description"> & Partial<SearchResult> {
  return {
    matchType: "asset",
    assetName: spot.name,
    assetType: spot.assetType,
    assetTarget: spot.assetTarget,
    description: spot.description,
  };
}
