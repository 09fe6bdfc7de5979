import { describe, expect, it } from "vitest";
import type { EngineType } from "../../foundation/model";
import { cmd, describeAsCode, end, event, events, ids, page, tinyIndex } from "../testing/tinyIndex";
import { findSwitchUsages, findVariableUsages, referencesVariable } from "./usageFinders";

describe("findSwitchUsages", () => {
  const index = tinyIndex("vxace", {
    maps: [
      {
        id: 2,
        events: events(
          event(7, [
            page({ condition: { switch1_valid: true, switch1_id: 5, switch2_valid: true, switch2_id: 5 } }),
            page({ condition: { switch1_valid: false, switch1_id: 5, switch2_valid: true, switch2_id: 6 } }),
          ]),
          event(8, [
            page({
              list: [
                cmd(121, [3, 7, 0]),
                cmd(111, [0, 9, 0]),
                cmd(111, [1, 9, 0, 0, 0]),
                { code: 121, parameters: [1, 99, 0] },
                cmd("121", [1, 99, 0]),
                cmd(121, ["1", "99", 0]),
                cmd(121, null as unknown as unknown[]),
                end(),
              ],
            }),
          ]),
        ),
      },
    ],
    commonEvents: [
      null,
      { id: 1, name: "Heal", trigger: 0, switch_id: 1, list: [cmd(121, [1, 1, 1]), end()] },
      { id: 2, name: "Other", trigger: 2, switch_id: 3, list: [] },
    ],
  });

  it.each([
    [5, ["map_2_ev_7_p_0_cond1", "map_2_ev_7_p_0_cond2", "map_2_ev_8_p_0_cmd_0"]],
    [6, ["map_2_ev_7_p_1_cond2", "map_2_ev_8_p_0_cmd_0"]],
    [3, ["map_2_ev_8_p_0_cmd_0", "ce_2_cond"]],
    [7, ["map_2_ev_8_p_0_cmd_0"]],
    [8, []],
    [9, ["map_2_ev_8_p_0_cmd_1"]],
    [1, ["ce_1_cond", "ce_1_cmd_0"]],
    [99, []],
  ])("switch %i", (switchId, expected) => {
    expect(ids(findSwitchUsages(index, switchId, describeAsCode))).toEqual(expected);
  });

  it("fills the records and the fixed descriptions", () => {
    const hits = findSwitchUsages(index, 5, describeAsCode);
    expect(hits[1]).toEqual({
      id: "map_2_ev_7_p_0_cond2",
      targetType: "map",
      mapFile: "Map002.yaml",
      mapId: 2,
      mapName: "Map002",
      eventId: 7,
      eventName: "EV007",
      eventX: 7,
      eventY: 8,
      pageIndex: 0,
      matchType: "page_condition",
      description: "Page 1 Condition (Switch ON)",
    });
    expect(hits[2]).toMatchObject({ matchType: "command", lineIndex: 0, commandCode: 121, description: "code 121" });
    expect(findSwitchUsages(index, 1, describeAsCode)).toEqual([
      {
        id: "ce_1_cond",
        targetType: "commonEvent",
        commonEventId: 1,
        commonEventName: "Heal",
        matchType: "common_event_condition",
        description: "Trigger Condition (Switch ON)",
      },
      {
        id: "ce_1_cmd_0",
        targetType: "commonEvent",
        commonEventId: 1,
        commonEventName: "Heal",
        matchType: "command",
        lineIndex: 0,
        commandCode: 121,
        description: "code 121",
      },
    ]);
  });
});

describe("referencesVariable", () => {
  const cases: [EngineType[], unknown, number, boolean][] = [
    // Control Variables: the range, or a variable operand; a constant 9 is no use of variable 9.
    [["xp", "vx", "vxace"], cmd(122, [3, 7, 0, 0, 9]), 5, true],
    [["xp", "vx", "vxace"], cmd(122, [3, 7, 0, 0, 9]), 9, false],
    [["xp", "vx", "vxace"], cmd(122, [1, 1, 0, 1, 9]), 9, true],
    // Conditional Branch on variable 4 compared with variable 9.
    [["xp", "vx", "vxace"], cmd(111, [1, 4, 1, 9, 0]), 4, true],
    [["xp", "vx", "vxace"], cmd(111, [1, 4, 1, 9, 0]), 9, true],
    [["xp", "vx", "vxace"], cmd(111, [1, 4, 0, 9, 0]), 9, false],
    [["xp", "vx", "vxace"], cmd(111, [0, 4, 0]), 4, false],
    [["xp", "vx", "vxace"], cmd(103, [6, 2]), 6, true],
    [["xp", "vx", "vxace"], cmd(103, ["6", 2]), 6, false],
    [["xp", "vx", "vxace"], { code: 103, parameters: [6, 2] }, 6, true],
    [["xp", "vx", "vxace"], cmd(201, [1, 5, 6, 7, 2]), 7, true],
    [["xp", "vx", "vxace"], cmd(201, [0, 5, 6, 7, 2]), 7, false],
    // Set Vehicle Location on VX and VX Ace; Set Event Location on XP, whose p[4] is a direction.
    [["vx", "vxace"], cmd(202, [0, 1, 5, 6, 7]), 7, true],
    [["xp"], cmd(202, [3, 1, 5, 6, 8]), 8, false],
    [["xp"], cmd(202, [3, 1, 5, 6, 8]), 6, true],
    [["xp"], cmd(202, [3, 0, 5, 6, 8]), 5, false],
    // Set Event Location on VX and VX Ace; Scroll Map on XP, which names no variable.
    [["vx", "vxace"], cmd(203, [0, 1, 5, 6, 2]), 6, true],
    [["vx", "vxace"], cmd(203, [0, 1, 5, 6, 2]), 2, false],
    [["xp"], cmd(203, [4, 1, 4]), 4, false],
    [["xp"], cmd(203, [0, 1, 5, 6, 2]), 6, false],
    [["xp", "vx", "vxace"], cmd(125, [0, 1, 9]), 9, true],
    [["xp", "vx", "vxace"], cmd(125, [0, 0, 9]), 9, false],
    [["xp", "vx", "vxace"], cmd(126, [1, 0, 1, 9]), 9, true],
    [["xp", "vx", "vxace"], cmd(127, [1, 0, 1, 9, false]), 9, true],
    [["xp", "vx", "vxace"], cmd(128, [1, 0, 0, 9, false]), 9, false],
    [["xp", "vx", "vxace"], cmd(231, [1, "Pic", 0, 1, 5, 6, 100, 100, 255, 0]), 6, true],
    [["xp", "vx", "vxace"], cmd(232, [1, null, 0, 1, 5, 6, 100, 100, 255, 0]), 5, true],
    [["xp", "vx", "vxace"], cmd(232, [1, null, 0, 0, 5, 6, 100, 100, 255, 0]), 5, false],
    // Change HP / SP / MP: XP and VX read actor, operation, operand type, operand.
    [["xp", "vx"], cmd(311, [1, 0, 1, 9, false]), 9, true],
    [["xp", "vx"], cmd(312, [0, 1, 1, 9]), 9, true],
    [["xp", "vx"], cmd(311, [0, 1, 0, 1, 9, false]), 9, false],
    // VX Ace: actor designation first; the actor itself may come from a variable.
    [["vxace"], cmd(311, [0, 1, 0, 1, 9, false]), 9, true],
    [["vxace"], cmd(312, [1, 4, 0, 0, 9]), 4, true],
    [["vxace"], cmd(312, [1, 4, 0, 0, 9]), 9, false],
    [["vxace"], cmd(311, [1, 0, 1, 9, false]), 9, false],
    [["xp", "vx", "vxace"], cmd(121, [1, 20, 0]), 9, false],
    [["xp", "vx", "vxace"], cmd(122.5, [1, 20, 0]), 9, false],
    [["xp", "vx", "vxace"], cmd(122, "1..20" as unknown as unknown[]), 9, false],
  ];
  const rows = cases.flatMap(([engines, command, v, expected]) =>
    engines.map((engine) => [engine, JSON.stringify(command), v, expected, command] as const),
  );

  it.each(rows)("%s %s, variable %i → %s", (engine, _text, v, expected, command) => {
    expect(referencesVariable(command, v, engine)).toBe(expected);
  });

  it("reads an unknown engine as VX Ace", () => {
    expect(referencesVariable(cmd(311, [1, 4, 0, 0, 9]), 4, "unknown")).toBe(true);
    expect(referencesVariable(cmd(311, [1, 4, 0, 0, 9]), 4)).toBe(true);
  });
});

describe("findVariableUsages", () => {
  const project = {
    maps: [
      {
        id: 1,
        events: events(
          event(3, [
            page({
              condition: { variable_valid: true, variable_id: 4, variable_value: 2 },
              list: [cmd(202, [3, 1, 5, 6, 4]), cmd(311, [1, 4, 0, 0, 9, false]), end()],
            }),
          ]),
        ),
      },
    ],
    commonEvents: [{ id: 5, name: "Count", list: [cmd(122, [4, 4, 1, 0, 1]), end()] }],
  };

  it.each([
    // XP's 202 ends with a direction, not a variable.
    ["xp", ["map_1_ev_3_p_0_vcond", "ce_5_vcmd_0"]],
    ["vx", ["map_1_ev_3_p_0_vcond", "map_1_ev_3_p_0_vcmd_0", "ce_5_vcmd_0"]],
    ["vxace", ["map_1_ev_3_p_0_vcond", "map_1_ev_3_p_0_vcmd_0", "map_1_ev_3_p_0_vcmd_1", "ce_5_vcmd_0"]],
  ] as const)("%s follows the engine's parameter layouts", (engine, expected) => {
    const hits = findVariableUsages(tinyIndex(engine, project), 4, describeAsCode);
    expect(ids(hits)).toEqual(expected);
    expect(hits[0].description).toBe("Page 1 Condition (Variable)");
  });
});
