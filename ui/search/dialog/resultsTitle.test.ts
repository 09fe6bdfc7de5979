import "../../foundation/page/i18n";
import i18next from "i18next";
import { describe, expect, it } from "vitest";
import { initialDialogState, type DialogState } from "./dialogState";
import { resultsTitle } from "./resultsTitle";

describe("the Events tab's header", () => {
  // Every text typed is quoted once, by the header's own text.
  it.each<[string, Partial<DialogState>, string]>([
    ["a name", { eventNameQuery: " gate " }, 'Events matching Name: "gate", Graphic: "*"'],
    ["a graphic", { graphicQuery: "Actor1" }, 'Events matching Name: "*", Graphic: "Actor1"'],
    [
      "a graphic with its direction, pattern and index",
      { graphicQuery: "Actor1", direction: 4, pattern: 0, charIndex: 3 },
      'Events matching Name: "*", Graphic: "Actor1, Dir: Left, Pat: Left, Idx: 3"',
    ],
    ["a direction only", { direction: 8 }, 'Events matching Name: "*", Graphic: "Dir: Up"'],
    ["nothing", {}, "Search events by name, graphic, or matching command list."],
  ])("with %s", (_name, fields, title) => {
    const state = { ...initialDialogState, tab: "events" as const, ...fields };
    expect(resultsTitle(i18next.t, state, null, "vxace")).toBe(title);
  });
});
