import "../../foundation/page/i18n";
import { describe, expect, it } from "vitest";
import { initialDialogState, type DialogState } from "../dialog/dialogState";
import { listKnownAssets } from "../finders/assetFinder";
import { listCharacterGraphics } from "../finders/eventFinders";
import { findResults, scopedIndex } from "../finders/tabResults";
import { indexedCommandsOf } from "../replace/indexedCommands";
import { commandDescriber } from "../results/commandContext";
import { cmd, end, event, events, page, tinyIndex } from "../testing/tinyIndex";
import { pageSource } from "./pageSource";

const list = [cmd(101, ["Actor1", 0, 0, 2]), cmd(401, ["Hello"]), cmd(121, [1, 2, 0]), end()];
const index = tinyIndex("vx", {
  switches: [null, "Door"],
  maps: [
    {
      id: 2,
      parallax_name: "Sky",
      events: events(
        event(1, [page({ condition: { switch1_valid: true, switch1_id: 1 }, list })]),
        event(2, [page({ graphic: { character_name: "People1" }, list })]),
      ),
    },
    { id: 1, events: events(event(3, [page({ list }), page({ graphic: { character_name: "Actor1" } })])) },
    { id: 4, events: events(event(1, [page()])) },
  ],
  commonEvents: [{ id: 1, name: "Walk", switch_id: 1, list }],
});
const mapFiles = ["Map001.yaml", "Map002.yaml", "Map004.yaml"];

const states: [string, Partial<DialogState>][] = [
  ["a switch", { tab: "switches", selectedSwitch: 1 }],
  ["a switch on one map", { tab: "switches", selectedSwitch: 1, scope: 2 }],
  ["no switch chosen", { tab: "switches" }],
  ["a command", { tab: "commands", selectedCommand: 101 }],
  ["events by name", { tab: "events", eventNameQuery: "EV" }],
  ["an asset", { tab: "assets", assetQuery: "a" }],
];

describe("pageSource", () => {
  it.each(states)("answers %s as the finders do", async (_, fields) => {
    const state = { ...initialDialogState, ...fields };
    const source = pageSource(index, mapFiles);
    const expected = findResults(index, state, commandDescriber(index, mapFiles));
    const mapHits = expected.filter((hit) => hit.targetType === "map");

    expect(await source.allHits(state)).toEqual(expected);
    const hits = await source.query(state, 2);
    expect(hits.count).toBe(expected.length);
    expect(hits.firstMapHits).toEqual(mapHits.slice(0, 2));
    expect(hits.commonEventHits).toEqual(expected.filter((hit) => hit.targetType === "commonEvent"));
    const counts = new Map<string, number>();
    for (const hit of mapHits) counts.set(hit.mapFile!, (counts.get(hit.mapFile!) ?? 0) + 1);
    expect(hits.mapCounts).toEqual([...counts]);

    // A map's hits by parts, and past its end.
    for (const [fileName, count] of hits.mapCounts) {
      const ofMap = mapHits.filter((hit) => hit.mapFile === fileName);
      const parts = [
        ...(await source.mapHits(state, fileName, 0, 1)),
        ...(await source.mapHits(state, fileName, 1, count + 5)),
      ];
      expect(parts).toEqual(ofMap);
    }
    expect(await source.mapHits(state, "Map009.yaml", 0, 10)).toEqual([]);
  });

  it("lists the names in the scope and the index's commands at the hits", async () => {
    const source = pageSource(index, mapFiles);
    for (const scope of ["all", 1, 2] as const) {
      expect(await source.characterGraphics(scope)).toEqual(listCharacterGraphics(scopedIndex(index, scope)));
      expect(await source.knownAssets(scope)).toEqual(listKnownAssets(scopedIndex(index, scope)));
    }
    const hits = await source.allHits({ ...initialDialogState, tab: "commands", selectedCommand: 401 });
    for (const file of ["Map002.yaml", "CommonEvents.yaml"])
      expect(await source.indexedCommands(file, hits)).toEqual(indexedCommandsOf(index)(file, hits));
    expect(source.maps).toEqual([
      { fileName: "Map001.yaml", mapId: 1, mapName: "Map001" },
      { fileName: "Map002.yaml", mapId: 2, mapName: "Map002" },
      { fileName: "Map004.yaml", mapId: 4, mapName: "Map004" },
    ]);
  });
});
