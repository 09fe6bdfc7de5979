import "../../../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project } from "../../../foundation/testing/fakeProject";
import { MAP4, makeWorkspace, open, plainOf, setUpMaps, settled } from "../testing/workspaceFixture";
import { deleteEvents, saveEditedEvent } from "./eventActions";
import {
  findTemplateCopies,
  placeTemplateAtPicker,
  removeTemplateOfEditor,
  saveEventIdAsTemplate,
} from "./templateFlows";

beforeEach(setUpMaps);

describe("map workspace: what is refused or left alone", () => {
  it("shows a templates file that cannot be written and keeps the templates as the file has them", async () => {
    const { controller, notices } = await makeWorkspace(["Map004.yaml"]);
    await settled(controller);
    project.failWrites.add("templates/events.json");
    await expect(saveEventIdAsTemplate(controller, "4")).rejects.toContain("Permission denied");
    expect(notices.at(-1)).toEqual([
      expect.stringMatching(/^The event templates were not changed: .*Permission denied/),
      "error",
    ]);
    expect(controller.getState().templates).toEqual({});
    project.failWrites.clear();
    await saveEventIdAsTemplate(controller, "4");
    expect(Object.keys(controller.getState().templates)).toEqual(["tpl_map4_ev4"]);
  });
});

describe("map workspace: templates of the open map", () => {
  const firstComment = (pages: unknown) => {
    const list = (pages as { list: { c: number; p: unknown[] }[] }[])[0].list;
    return list[0].c === 108 ? list[0].p[0] : undefined;
  };

  it.each([
    ["widened to 3 x 2", { width: 3, height: 2 }, "@wide: 3,2"],
    ["shrunk to 1 x 1", { width: 1, height: 1 }, undefined],
  ])(
    "saves a wide event %s but not yet saved as a template of the size shown, and places it so",
    async (_n, size, marker) => {
      const { controller } = await makeWorkspace(["Map004.yaml"]);
      await settled(controller);
      saveEditedEvent(controller, { ...open(controller).events["4"], ...size, id: 4 });
      await saveEventIdAsTemplate(controller, "4");
      const template = controller.getState().templates.tpl_map4_ev4;
      expect(firstComment(template.pages)).toBe(marker);
      expect(JSON.parse(project.files.get("templates/events.json")!).tpl_map4_ev4.pages).toEqual(template.pages);

      controller.setDialog({ kind: "templates", cell: { x: 0, y: 0 } });
      placeTemplateAtPicker(controller, template);
      const placed = open(controller).events[open(controller).selection[0]];
      expect([placed.width, placed.height]).toEqual([size.width, size.height]);
    },
  );

  it("finds a copy placed on the open map before it was saved, and not one deleted since", async () => {
    const { controller, workspace } = await makeWorkspace(["Map004.yaml", "Map001.yaml"]);
    await settled(controller);
    await saveEventIdAsTemplate(controller, "4");
    controller.setDialog({ kind: "templates", cell: { x: 0, y: 0 } });
    placeTemplateAtPicker(controller, controller.getState().templates.tpl_map4_ev4);
    const placed = Number(open(controller).selection[0]);
    await deleteEvents(controller, ["9"], false);
    expect(controller.getState().dirty).toBe(true);

    const copies = await findTemplateCopies(controller, 4, 4);
    expect(copies.map((c) => [c.mapFile, c.eventId])).toEqual([["Map004.yaml", placed]]);
    expect(await findTemplateCopies(controller, 1, 1)).toEqual([]);

    await removeTemplateOfEditor(workspace, 4, 4, "detach", copies);
    const saved = plainOf(project.files.get(MAP4)!) as { events: Record<string, { name: string; pages: unknown }> };
    expect(saved.events[placed].name).toBe(`EV${String(placed).padStart(3, "0")}`);
    expect(firstComment(saved.events[placed].pages)).not.toMatch(/@template/);
    expect(controller.getState().templates).toEqual({});
  });
});
