import { describe, expect, it } from "vitest";
import { assetFields, assetHit, commandHit, hitPlace, type AssetSpot, type PlaceFields } from "./hitShapes";

const PAGE: PlaceFields = {
  targetType: "map",
  mapFile: "Map001.yaml",
  mapId: 1,
  mapName: "Town",
  eventId: 3,
  eventName: "Guard",
  eventX: 4,
  eventY: 5,
  pageIndex: 1,
};
const { eventX: _x, ...pageWithoutX } = PAGE;
const PLACES: [string, PlaceFields][] = [
  ["an event page", PAGE],
  ["a page of an event without a position", { ...pageWithoutX, pageIndex: 0 }],
  ["a ghost's page", { ...PAGE, pageIndex: undefined, ghostEventId: 9 } as PlaceFields],
  ["a template copy's page", { ...PAGE, template: { mapId: 2, eventId: 7 } }],
  ["a common event", { targetType: "commonEvent", commonEventId: 4, commonEventName: "Heal" }],
  ["a map", { targetType: "map", mapFile: "Map001.yaml", mapId: 1, mapName: "Town" }],
  ["fields in another order", { mapFile: "Map001.yaml", targetType: "map", mapId: 1 } as PlaceFields],
];
const SPOT: AssetSpot = {
  assetType: "face_graphic",
  assetTarget: { assetType: "face_graphic", currentAssetName: "Actor1", subIndex: 0 },
  name: "Actor1",
  description: 'Show Text Face: "Actor1"',
};

// What every hit is: its place's fields, then its own, in that order.
const expectSame = (made: object, expected: object) => {
  expect(made).toStrictEqual(expected);
  expect(Object.keys(made)).toEqual(Object.keys(expected));
};

describe("the hits made in one literal", () => {
  it.each(PLACES)("a command's hit on %s", (_, fields) => {
    const own = { id: "x_cmd_2", matchType: "command", lineIndex: 2, commandCode: 101, description: "Text" };
    expectSame(commandHit(hitPlace(fields), "x_cmd_2", 2, 101, "Text"), { ...fields, ...own });
  });

  it.each(PLACES)("an asset name's hit on %s, in a command and not", (_, fields) => {
    const at = { id: "x_l_2_face", lineIndex: 2, commandCode: 101 };
    expectSame(assetHit(hitPlace(fields), "x_l_2_face", SPOT, { line: 2, code: 101 }), {
      ...fields,
      ...at,
      ...assetFields(SPOT),
    });
    expectSame(assetHit(hitPlace(fields), "x_graphic", SPOT), { ...fields, id: "x_graphic", ...assetFields(SPOT) });
  });
});
