import "../foundation/page/i18n";
import { describe, expect, it } from "vitest";
import {
  commandDescriber,
  findAssetUsages,
  findCommandUsages,
  findEvents,
  findEventsByGraphic,
  findEventsByName,
  findMatchingCommandLists,
  findSwitchUsages,
  findVariableUsages,
  listCharacterGraphics,
  listKnownAssets,
  searchCommandContext,
} from "./index";
import { cmd, end, event, events, page, tinyIndex } from "./testing/tinyIndex";

const list = [
  cmd(101, ["Actor1", 0, 0, 2]),
  cmd(401, ["Hello"]),
  cmd(121, [1, 2, 0]),
  cmd(122, [1, 1, 0, 1, 2]),
  cmd(241, [{ name: "Town1" }]),
  end(),
];
const index = tinyIndex("vxace", {
  switches: [null, "Door"],
  variables: [null, "Steps", "Gold"],
  maps: [
    {
      id: 2,
      parallax_name: "Sky",
      events: events(
        event(1, [
          page({ condition: { switch1_valid: true, switch1_id: 1 }, graphic: { character_name: "Actor1" }, list }),
        ]),
      ),
    },
    { id: 1, events: events(event(3, [page({ list }), page({ graphic: { tile_id: 9 } })])) },
  ],
  commonEvents: [{ id: 1, name: "Walk", switch_id: 1, list }],
});

describe("the finders", () => {
  it("leave the index as it was and answer the same twice", () => {
    const before = JSON.stringify(index);
    const describe = commandDescriber(index, ["Map001.yaml", "Map002.yaml"]);
    const runAll = () => [
      findSwitchUsages(index, 1, describe),
      findVariableUsages(index, 2, describe),
      findCommandUsages(index, 101, { paramConditions: [{ index: 0, value: "actor" }] }, describe),
      findEventsByName(index, "EV"),
      findEventsByGraphic(index, "", { direction: 2 }),
      findMatchingCommandLists(index, list, { exactMatch: true }),
      findEvents(index, { nameQuery: "ev", commandList: list }),
      findAssetUsages(index, "t"),
      listCharacterGraphics(index),
      listKnownAssets(index),
    ];
    const first = runAll();
    expect(first.every((hits) => hits.length > 0)).toBe(true);
    expect(runAll()).toEqual(first);
    expect(JSON.stringify(index)).toBe(before);
    expect(index.maps.map((map) => map.mapId)).toEqual([1, 2]);
  });

  it("describe commands with the reduced context: names from the index and the engine", () => {
    expect(searchCommandContext(index, ["Map001.yaml"])).toEqual({
      projectPath: "/project",
      engineType: "vxace",
      switches: [null, "Door"],
      variables: [null, "Steps", "Gold"],
      commonEvents: [{ id: 1, name: "Walk" }],
      mapFiles: ["Map001.yaml"],
    });
    const hits = findSwitchUsages(index, 1, commandDescriber(index, []));
    expect(hits.find((hit) => hit.id === "ce_1_cmd_2")?.description).toContain("Door");
  });
});
