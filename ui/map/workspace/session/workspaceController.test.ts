import "../../../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project } from "../../../foundation/testing/fakeProject";
import { tagsByPath } from "../../../foundation/testing/yamlTags";
import { HISTORY_STEPS } from "../history/compactHistory";
import {
  MAP1,
  MAP4,
  SMALL,
  engineMap,
  makeWorkspace,
  open,
  paint,
  plainOf,
  setUpMaps,
  settled,
} from "../testing/workspaceFixture";
import { copyEvents, deleteEvents, pasteEvents } from "./eventActions";
import { applyMapProperties } from "./propertiesSave";
import { startForm, handOver, fieldVisibility } from "../../properties/mapProperties";

function rowsOf(text: string): string {
  return text.slice(text.indexOf("data: !ruby/object:Table"), text.indexOf("\nevents:"));
}

beforeEach(setUpMaps);

describe("map workspace", () => {
  it("undoes and redoes a paint, a delete of a wide master and a shrink, with size, Table and ghosts together", async () => {
    const { controller, workspace } = await makeWorkspace(["Map004.yaml"]);
    await settled(controller);
    const original = engineMap("vxace");
    paint(controller, 1, 2, 2, 3, 3, 0x0600);
    await deleteEvents(controller, ["4"]);
    const session = open(controller);
    expect(Object.keys(session.events)).toEqual(["9", "12"]);
    const values = handOver(
      4,
      { ...startForm(4, "Gatehouse", session.plain, {}), width: 6, height: 5 },
      fieldVisibility("vxace", [], session.plain),
    );
    await applyMapProperties(workspace, values);
    const shrunk = project.files.get(MAP4)!;
    expect(plainOf(shrunk)).toMatchObject({ width: 6, height: 5, data: { x: 6, y: 5, z: 3 } });
    expect(shrunk).not.toMatch(/^ {2}[4-7]: /m);

    for (let i = 0; i < 3; i++) controller.undo();
    expect(open(controller).canUndo).toBe(false);
    await controller.save();
    const restored = project.files.get(MAP4)!;
    expect(plainOf(restored)).toEqual(plainOf(original));
    expect(tagsByPath(restored)).toEqual(tagsByPath(original));
    expect(rowsOf(restored)).toBe(rowsOf(original));

    for (let i = 0; i < 3; i++) controller.redo();
    await controller.save();
    expect(plainOf(project.files.get(MAP4)!)).toEqual(plainOf(shrunk));
  });

  it("gives back the loaded rows byte for byte after undoing a full history of strokes", async () => {
    const { controller } = await makeWorkspace(["Map004.yaml"]);
    await settled(controller);
    // Each stroke commits its first cell, then the rest: two steps.
    for (let stroke = 0; stroke < (HISTORY_STEPS - 2) / 2; stroke++) {
      const x = stroke % 10;
      paint(controller, stroke % 3, x, 0, x, 0, 0x0700 + stroke);
      paint(controller, stroke % 3, x, 1, x + 1, 4, 0x0800 + stroke);
    }
    paint(controller, 0, 0, 9, 11, 9, 0x0900);
    let undone = 0;
    while (open(controller).canUndo) {
      controller.undo();
      undone += 1;
    }
    expect(undone).toBe(HISTORY_STEPS - 1);
    await controller.save();
    expect(rowsOf(project.files.get(MAP4)!)).toBe(rowsOf(engineMap("vxace")));

    // Commits beyond what the history holds drop the oldest steps.
    while (open(controller).canRedo) controller.redo();
    paint(controller, 0, 0, 0, 0, 0, 1);
    paint(controller, 0, 0, 0, 0, 0, 2);
    undone = 0;
    while (open(controller).canUndo) {
      controller.undo();
      undone += 1;
    }
    expect(undone).toBe(HISTORY_STEPS - 1);
  });

  it("saves the map with its painted tiles when properties are applied, and names it in MapInfos", async () => {
    const { controller, workspace, dirtyReports } = await makeWorkspace(["Map004.yaml"]);
    await settled(controller);
    paint(controller, 0, 0, 0, 0, 0, 0x0602);
    const session = open(controller);
    const form = { ...startForm(4, "Gatehouse", session.plain, {}), name: "Gate Hall", parallax_name: "Sky" };
    await applyMapProperties(workspace, handOver(4, form, fieldVisibility("vxace", [], session.plain)));
    const written = project.files.get(MAP4)!;
    expect(written.startsWith("--- !ruby/object:RPG::Map\n")).toBe(true);
    expect(written).toContain("    - 0602 0187 018e");
    expect(plainOf(written)).toMatchObject({ parallax_name: "Sky", width: 12 });
    expect(plainOf(project.files.get("YAML/MapInfos.yaml")!)).toMatchObject({ 4: { name: "Gate Hall", order: 4 } });
    expect(controller.getState().dirty).toBe(false);
    expect(dirtyReports.at(-1)).toBe(false);
  });

  it("keeps the map unsaved when it changes while its save runs", async () => {
    const { controller, dirtyReports } = await makeWorkspace(["Map001.yaml"]);
    await settled(controller);
    paint(controller, 0, 0, 0, 0, 0, 0x0603);
    let release!: () => void;
    project.beforeWrite = () => new Promise((resolve) => (release = resolve));
    const saving = controller.save();
    await vi.waitFor(() => expect(release).toBeDefined());
    paint(controller, 0, 1, 0, 1, 0, 0x0604);
    release();
    await saving;
    expect(controller.getState().dirty).toBe(true);
    expect(dirtyReports.at(-1)).toBe(true);
    expect(project.files.get(MAP1)).toContain("    - 0603 0000 0000 0000");
  });
});

describe("map workspace: what is refused or left alone", () => {
  it("answering no to the delete question leaves the map, the selection and the history", async () => {
    const { controller } = await makeWorkspace(["Map004.yaml"]);
    await settled(controller);
    project.confirmAnswer = false;
    const before = {
      events: open(controller).events,
      selection: open(controller).selection,
      history: open(controller).history,
    };
    await deleteEvents(controller, ["4", "9"]);
    expect({
      events: open(controller).events,
      selection: open(controller).selection,
      history: open(controller).history,
    }).toEqual(before);
    expect(controller.getState().dirty).toBe(false);
  });

  it("creates `events` on the first paste into a map whose events are null, and undoes it", async () => {
    project.files.set(MAP1, SMALL.replace("events: {}", "events: ~"));
    const { controller, maps } = await makeWorkspace(["Map004.yaml", "Map001.yaml"]);
    await settled(controller);
    copyEvents(controller, ["9"]);
    await maps.selectMap("Map001.yaml");
    await settled(controller);
    pasteEvents(controller, { x: 1, y: 1 });
    expect(open(controller).selection).toEqual(["1"]);
    await controller.save();
    expect(plainOf(project.files.get(MAP1)!)).toMatchObject({ events: { 1: { name: "Ref1,1", x: 1, y: 1 } } });
    controller.undo();
    await controller.save();
    expect(plainOf(project.files.get(MAP1)!)).toMatchObject({ events: {} });
  });

  it("keeps a map another program changed when the user keeps that text, and shows it", async () => {
    const { controller } = await makeWorkspace(["Map001.yaml"]);
    await settled(controller);
    paint(controller, 0, 0, 0, 0, 0, 0x0605);
    const outside = SMALL.replace("width: 4", "width: 4\nnote: changed outside");
    project.files.set(MAP1, outside);
    project.confirmAnswer = false;
    expect(await controller.save()).toEqual([]);
    expect(project.files.get(MAP1)).toBe(outside);
    await settled(controller);
    expect(open(controller).plain.note).toBe("changed outside");
    expect(open(controller).table!.layers[0][0]).toBe(0);
    expect(controller.getState().dirty).toBe(false);
  });
});
