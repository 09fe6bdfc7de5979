import { describe, expect, it } from "vitest";
import { cmd, describeAsCode, end, event, events, page, tinyIndex } from "../testing/tinyIndex";
import { findCommandUsages } from "./commandFinder";
import type { SearchResult } from "../results/searchResult";
import { findMatchingCommandLists } from "./commandListFinder";
import { findEventsByGraphic, findEventsByName } from "./eventFinders";
import { findAssetUsages } from "./assetFinder";
import { findSwitchUsages } from "./usageFinders";

const comment = (text: string, code = 108) => cmd(code, [text]);
const body = [cmd(111, [0, 1, 0]), cmd(101, ["Actor1", 0, 0, 2], 1), cmd(0, [], 1), cmd(412), end()];
const ghostPage = (marker: string, list = body) =>
  page({ graphic: { character_name: "Door" }, list: [comment(marker), ...list] });

const index = tinyIndex("vxace", {
  maps: [
    {
      id: 1,
      events: events(
        event(
          4,
          [
            page({ graphic: { character_name: "Door" }, list: [comment("@wide: 2,1"), ...body] }),
            page({ list: [comment("@wide: 9,9"), end()] }),
          ],
          {
            name: "Gate",
            x: 2,
            y: 3,
          },
        ),
        // Each page of a ghost copies the master's page of that number.
        event(
          5,
          [ghostPage("@wide_ghost: master=4, offset=1,0"), ghostPage("@wide_ghost: master=4, offset=1,0", [end()])],
          {
            name: "Gate_ghost_1_0",
            x: 3,
            y: 3,
          },
        ),
        event(6, [page({ list: [comment("@template: 1,1"), comment("@template: 2,2", 408), ...body] })], {
          name: "Ref1,1",
        }),
        event(7, [page({ list: body })], { name: "Ref 2, 3" }),
        event(8, [ghostPage("@wide_ghost: master=99, offset=0,1")], { name: "Lost_ghost_0_1" }),
        event(
          9,
          [
            page({ list: [comment("notes: @wide: is a marker"), ...body] }),
            page({ list: [comment("@template: 1,1"), end()] }),
          ],
          { name: "Plain" },
        ),
      ),
    },
  ],
});

describe("ghosts and template copies in the results", () => {
  it("give a ghost whose master is on the map no hits of its own; one whose master is gone keeps its own", () => {
    const hits = findSwitchUsages(index, 1, describeAsCode).filter(
      (hit) => hit.eventId === 4 || hit.ghostEventId !== undefined,
    );
    expect(hits.map((hit) => [hit.id, hit.eventId, hit.ghostEventId, hit.eventName, hit.eventX, hit.eventY])).toEqual([
      ["map_1_ev_4_p_0_cmd_1", 4, undefined, "Gate", 2, 3],
      ["map_1_ev_8_p_0_cmd_1", 99, 8, "Lost_ghost_0_1", 8, 9],
    ]);
  });

  // Each finder lists the wide event once, whatever its ghosts copy.
  it.each<[string, () => SearchResult[]]>([
    ["switch usages", () => findSwitchUsages(index, 1, describeAsCode)],
    ["command usages", () => findCommandUsages(index, 101, {}, describeAsCode)],
    ["events by name", () => findEventsByName(index, "gate")],
    ["events by graphic", () => findEventsByGraphic(index, "door")],
    ["command lists", () => findMatchingCommandLists(index, [comment("x"), ...body], {})],
    ["asset usages", () => findAssetUsages(index, "actor1", true)],
  ])("%s: the master once, its ghosts never", (_name, find) => {
    const hits = find();
    expect(hits.some((hit) => hit.ghostEventId === 5)).toBe(false);
    expect(hits.filter((hit) => hit.eventId === 4 && hit.pageIndex === 0)).toHaveLength(1);
  });

  it("name the template a copy was placed from, by marker or by name", () => {
    const hits = findSwitchUsages(index, 1, describeAsCode);
    expect(hits.filter((hit) => hit.template).map((hit) => [hit.eventId, hit.template])).toEqual([
      [6, { mapId: 1, eventId: 1 }],
      [7, { mapId: 2, eventId: 3 }],
    ]);
  });

  it("mark the editor's marker comments and nothing else", () => {
    const hits = findCommandUsages(index, 108, {}, describeAsCode).concat(
      findCommandUsages(index, 408, {}, describeAsCode),
    );
    expect(hits.map((hit) => [hit.id, hit.markerComment])).toEqual([
      ["map_1_ev_4_p_0_cmd_0", "wide"],
      ["map_1_ev_4_p_1_cmd_0", undefined],
      ["map_1_ev_6_p_0_cmd_0", "template"],
      ["map_1_ev_8_p_0_cmd_0", "ghost"],
      ["map_1_ev_9_p_0_cmd_0", "wide"],
      ["map_1_ev_9_p_1_cmd_0", undefined],
      ["map_1_ev_6_p_0_cmd_1", undefined],
    ]);
  });

  it("leave the ghosts of the asking page out of its matches", () => {
    const hits = findMatchingCommandLists(index, [comment("x"), ...body], {
      excludeSource: { mapId: 1, eventId: 4, pageIndex: 0 },
    });
    expect(hits.map((hit) => hit.id)).toEqual(["map_1_ev_8_p_0_cmdlist", "map_1_ev_9_p_0_cmdlist"]);
  });

  it("address the ghost in asset hits", () => {
    const faces = findAssetUsages(index, "actor1", true).filter((hit) => hit.ghostEventId !== undefined);
    expect(faces.map((hit) => [hit.id, hit.eventId, hit.pageIndex, hit.lineIndex])).toEqual([
      ["map_1_ev_8_p_0_l_2_face", 99, 0, 2],
    ]);
  });
});
