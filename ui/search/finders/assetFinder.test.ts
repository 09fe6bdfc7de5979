import { describe, expect, it } from "vitest";
import type { EngineType } from "../../foundation/model";
import { cmd, end, event, events, ids, page, tinyIndex } from "../testing/tinyIndex";
import { findAssetUsages, listKnownAssets } from "./assetFinder";

const route = (...names: unknown[]) => ({
  list: [...names.map((name) => ({ code: 41, parameters: [name, 0] })), { code: 0, parameters: [] }],
});

function project(engineType: EngineType) {
  return tinyIndex(engineType, {
    maps: [
      {
        id: 6,
        bgm: { name: "Town1", volume: 100, pitch: 100 },
        bgs: { name: "", volume: 80, pitch: 100 },
        parallax_name: "Actor1Sky",
        events: events(
          event(2, [
            page({
              graphic: { character_name: "Actor1" },
              move_route: {
                list: [
                  { code: 1, parameters: [] },
                  { c: 41, p: ["Actor1_b", 1] },
                ],
              },
              list: [
                // XP: the first line of dialogue; VX and VX Ace: the face.
                cmd(101, ["Actor1", 0, 0, 2]),
                cmd(322, [1, "Actor1", 0, "Actor1_face", 0]),
                cmd(205, [-1, route("Actor10")]),
                cmd(209, [-1, route("actor1")]),
                cmd(241, [{ name: "Actor1 theme" }]),
                cmd(250, ["actor1 step"]),
                end(),
              ],
            }),
          ]),
        ),
      },
    ],
    commonEvents: [
      {
        id: 4,
        name: "Chat",
        list: [cmd(231, [1, "Actor1 portrait", 0, 0, 0, 0]), cmd(101, ["Actor2", 0, 0, 2]), end()],
      },
    ],
  });
}

const EVERY_ENGINE = [
  "map_6_prop_parallax",
  "map_6_ev_2_p_0_graphic",
  "map_6_ev_2_p_0_amr_1",
  "map_6_ev_2_p_0_l_1_act_char",
  "map_6_ev_2_p_0_l_4_audio",
  "map_6_ev_2_p_0_l_5_audio",
  "commonEvent_4_ev_ce_p_0_l_0_pic",
];

describe("findAssetUsages", () => {
  it.each([
    ["vxace", ["map_6_ev_2_p_0_l_0_face", "map_6_ev_2_p_0_l_1_act_face", "map_6_ev_2_p_0_l_2_mr_0"]],
    ["vx", ["map_6_ev_2_p_0_l_0_face", "map_6_ev_2_p_0_l_1_act_face", "map_6_ev_2_p_0_l_2_mr_0"]],
    // XP: no face in Show Text, a battler in Change Actor Graphic, routes in 209 and not 205.
    ["xp", ["map_6_ev_2_p_0_l_1_act_battler", "map_6_ev_2_p_0_l_3_mr_0"]],
  ] as const)("%s finds the name where the engine keeps one", (engine, own) => {
    const found = ids(findAssetUsages(project(engine), "actor1"));
    expect([...found].sort()).toEqual([...EVERY_ENGINE, ...own].sort());
    expect(found.indexOf("map_6_ev_2_p_0_l_1_act_char")).toBeLessThan(
      found.findIndex((id) => /l_1_act_(face|battler)$/.test(id)),
    );
  });

  it("fills the asset target of each kind of place", () => {
    const hits = findAssetUsages(project("vxace"), "actor1");
    const byId = (id: string) => hits.find((hit) => hit.id === id);
    expect(byId("map_6_prop_parallax")).toEqual({
      id: "map_6_prop_parallax",
      targetType: "map",
      mapFile: "Map006.yaml",
      mapId: 6,
      mapName: "Map006",
      matchType: "asset",
      assetName: "Actor1Sky",
      assetType: "map_parallax",
      assetTarget: { assetType: "map_parallax", mapProperty: "parallax_name", currentAssetName: "Actor1Sky" },
      description: 'Parallax Backdrop: "Actor1Sky"',
    });
    expect(byId("map_6_ev_2_p_0_graphic")).toMatchObject({
      eventId: 2,
      pageIndex: 0,
      graphicName: "Actor1",
      assetTarget: { assetType: "character_graphic", currentAssetName: "Actor1" },
      description: 'Character Graphic: "Actor1"',
    });
    expect(byId("map_6_ev_2_p_0_amr_1")?.assetTarget).toEqual({
      assetType: "move_route_graphic",
      moveRouteIndex: 1,
      currentAssetName: "Actor1_b",
    });
    expect(byId("map_6_ev_2_p_0_l_2_mr_0")).toMatchObject({
      lineIndex: 2,
      commandCode: 205,
      assetTarget: { assetType: "move_route_graphic", moveRouteIndex: 0, currentAssetName: "Actor10" },
    });
    expect(byId("map_6_ev_2_p_0_l_4_audio")).toMatchObject({
      assetType: "bgm",
      assetTarget: { subIndex: 0 },
      description: 'BGM Audio: "Actor1 theme"',
    });
    expect(byId("map_6_ev_2_p_0_l_5_audio")).toMatchObject({ assetType: "se", description: 'SE Audio: "actor1 step"' });
    expect(byId("map_6_ev_2_p_0_l_1_act_face")).toMatchObject({
      assetTarget: { assetType: "actor_face_graphic", subIndex: 3 },
    });
    expect(byId("commonEvent_4_ev_ce_p_0_l_0_pic")).toMatchObject({
      targetType: "commonEvent",
      commonEventId: 4,
      commonEventName: "Chat",
      lineIndex: 0,
      commandCode: 231,
      assetTarget: { assetType: "picture", subIndex: 1, currentAssetName: "Actor1 portrait" },
    });
    const battler = findAssetUsages(project("xp"), "actor1_face")[0];
    expect(battler).toMatchObject({
      assetType: "actor_battler_graphic",
      description: 'Actor Battler Graphic: "Actor1_face"',
    });
  });

  it.each([
    // Actor1 but not Actor1_b or Actor10; 209 is no move route on VX Ace.
    ["actor1", true, ["map_6_ev_2_p_0_graphic", "map_6_ev_2_p_0_l_0_face", "map_6_ev_2_p_0_l_1_act_char"]],
    [" Town1 ", false, ["map_6_prop_bgm"]],
    ["theme", false, ["map_6_ev_2_p_0_l_4_audio"]],
    ["step", false, ["map_6_ev_2_p_0_l_5_audio"]],
    ["actor2", true, ["commonEvent_4_ev_ce_p_0_l_1_face"]],
    ["", false, []],
    [".*", false, []],
  ])("%j, exact %s", (query, exact, expected) => {
    expect(ids(findAssetUsages(project("vxace"), query, exact))).toEqual(expected);
  });

  it("skips values of the wrong shape", () => {
    const odd = tinyIndex("vxace", {
      maps: [
        {
          id: 1,
          bgm: "Town1",
          parallax_name: 5,
          events: events(
            event(1, [
              page({
                graphic: null,
                move_route: { list: "x" },
                list: [cmd(231, "pic" as unknown as unknown[]), cmd(205, [0, null]), cmd(241, [null])],
              }),
            ]),
          ),
        },
      ],
    });
    expect(findAssetUsages(odd, "t")).toEqual([]);
  });
});

describe("listKnownAssets", () => {
  it("lists every tested name once, trimmed, ignoring case and accents in the order", () => {
    const index = tinyIndex("xp", {
      maps: [
        {
          id: 1,
          bgm: { name: " Éclair " },
          events: events(
            event(1, [
              page({
                graphic: { character_name: "bird" },
                list: [cmd(101, ["Hello there"]), cmd(322, [1, "Bird", 0, "eagle", 0]), end()],
              }),
            ]),
          ),
        },
      ],
      commonEvents: [{ id: 1, list: [cmd(209, [0, route("Cat")]), cmd(205, [{ red: 0 }, 20])] }],
    });
    expect(listKnownAssets(index)).toEqual(["Bird", "bird", "Cat", "eagle", "Éclair"]);
  });
});
