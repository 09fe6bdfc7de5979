import { describe, expect, it as test } from "vitest";
import { addStep, clearSteps, deleteStep, moveStep, openRoute, routeResult, type RouteEditorState } from "./routeModel";

const steps = (state: RouteEditorState) => `${state.steps.map((s) => s.code).join(" ")} @${state.selected}`;
const three = () => openRoute({ list: [{ code: 1 }, { code: 2 }, { code: 3 }, { code: 0 }] });

describe("route editor steps", () => {
  test.each<[string, () => RouteEditorState, string]>([
    ["opens with the first step selected", three, "1 2 3 @0"],
    [
      "opens a route of only its end step empty, with no selection",
      () => openRoute({ list: [{ code: 0, parameters: [] }] }),
      " @null",
    ],
    [
      "drops nulls, non-steps and end steps in the middle",
      () => openRoute({ list: [{ code: 4 }, null, { code: 0 }, 7, { code: 5 }, { code: 0 }] }),
      "4 5 @0",
    ],
    ["opens anything that is no route empty", () => openRoute("rain"), " @null"],
    ["adds after the selected step and selects it", () => addStep(three(), 15), "1 15 2 3 @1"],
    ["appends when nothing is selected", () => addStep(openRoute({}), 9), "9 @0"],
    ["moves up with the selection", () => moveStep({ ...three(), selected: 2 }, -1), "1 3 2 @1"],
    ["does not move the first step up", () => moveStep(three(), -1), "1 2 3 @0"],
    ["moves down with the selection", () => moveStep(three(), 1), "2 1 3 @1"],
    ["does not move the last step down", () => moveStep({ ...three(), selected: 2 }, 1), "1 2 3 @2"],
    ["deleting the last selects the new last", () => deleteStep({ ...three(), selected: 2 }), "1 2 @1"],
    ["deleting the first selects the step that moved up", () => deleteStep(three()), "2 3 @0"],
    ["deleting the only step leaves no selection", () => deleteStep(openRoute({ list: [{ code: 1 }] })), " @null"],
    ["clears every step", () => clearSteps(three()), " @null"],
  ])("%s", (_name, make, expected) => {
    expect(steps(make())).toBe(expected);
  });

  test("new steps take the move command's defaults or the given parameters", () => {
    expect(addStep(openRoute({}), 14).steps[0]).toEqual({ code: 14, parameters: [0, 0] });
    expect(addStep(openRoute({}), 29, [6]).steps[0]).toEqual({ code: 29, parameters: [6] });
    expect(addStep(openRoute({}), 3).steps[0]).toEqual({ code: 3, parameters: [] });
  });

  test("the result keeps every key of the route and of its steps", () => {
    const route = {
      repeat: false,
      skippable: true,
      wait: true,
      note: "x",
      list: [{ code: 1, parameters: null, extra: 2 }, { code: 0 }],
    };
    const state = openRoute(route);
    expect(routeResult(route, state, false)).toEqual({
      repeat: false,
      skippable: true,
      wait: true,
      note: "x",
      list: [
        { code: 1, parameters: [], extra: 2 },
        { code: 0, parameters: [] },
      ],
    });
    expect(routeResult(route, { ...state, wait: false }, true).wait).toBe(false);
    expect("wait" in routeResult({ list: [] }, openRoute({}), false)).toBe(false);
  });
});
