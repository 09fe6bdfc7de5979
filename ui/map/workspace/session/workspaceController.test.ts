import "../../../foundation/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { parseYamlDocument } from "../../../foundation";
import { tagsByPath } from "../../../foundation/testing/yamlTags";
import { project, resetProject } from "../../../foundation/testing/fakeProject";
import { resetEventClipboard } from "../../mapEvents/clipboard";
import { HISTORY_STEPS } from "../history/compactHistory";
import { engineMap, makeWorkspace, settled } from "../testing/workspaceFixture";
import { copyEvents, deleteEvents, moveEvents, pasteEvents, saveEditedEvent } from "./eventActions";
import { applyMapProperties } from "./propertiesSave";
import {
  findTemplateCopies,
  placeTemplateAtPicker,
  removeTemplateOfEditor,
  saveEventIdAsTemplate,
} from "./templateFlows";
import type { MapSession } from "./mapSession";
import type { WorkspaceController } from "./workspaceController";
import { startForm, handOver, fieldVisibility } from "../../properties/mapProperties";

const MAP4 = "YAML/Map004.yaml";
const MAP1 = "YAML/Map001.yaml";
const SMALL = `--- !ruby/object:RPG::Map
tileset_id: 1
width: 4
height: 3
data: !ruby/object:Table
  x: 4
  y: 3
  z: 3
  data:
${Array.from({ length: 9 }, () => "    - 0000 0000 0000 0000").join("\n")}
events: {}
`;
const INFOS = `--- 
4: !ruby/object:RPG::MapInfo
  name: Gatehouse
  parent_id: 0
  order: 4
  expanded: true
  scroll_x: 0
  scroll_y: 0
`;

function open(controller: WorkspaceController): MapSession {
  const session = controller.session();
  if (!session) throw new Error(`no open map: ${JSON.stringify(controller.getState().status)}`);
  return session;
}

/** Paints `id` over a rectangle of a layer in place and commits it, as the canvas does. */
function paint(
  controller: WorkspaceController,
  layer: number,
  x0: number,
  y0: number,
  x1: number,
  y1: number,
  id: number,
) {
  const session = open(controller);
  const table = session.table!;
  for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) table.layers[layer][y * table.width + x] = id;
  controller.commitLayers(table.layers, { layer, rect: { x0, y0, x1, y1 } });
}

function rowsOf(text: string): string {
  return text.slice(text.indexOf("data: !ruby/object:Table"), text.indexOf("\nevents:"));
}

function plainOf(text: string): unknown {
  return parseYamlDocument(text).plain;
}

beforeEach(() => {
  resetProject();
  resetEventClipboard();
  project.files.set(MAP4, engineMap("vxace"));
  project.files.set(MAP1, SMALL);
  project.files.set("YAML/MapInfos.yaml", INFOS);
});

describe("map workspace", () => {
  it("undoes and redoes a paint, a delete of a wide master and a shrink, with size, Table and ghosts together", async () => {
    const { controller } = await makeWorkspace(["Map004.yaml"]);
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
    await applyMapProperties(controller, values);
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

  it("stays on an unsaved map whose auto-save fails, and switches once the save works", async () => {
    const { controller, notices } = await makeWorkspace(["Map001.yaml", "Map004.yaml"]);
    await settled(controller);
    paint(controller, 0, 1, 1, 1, 1, 0x0601);
    project.failWrites.add(MAP1);
    expect(await controller.selectMap("Map004.yaml")).toBe(false);
    expect(controller.getState()).toMatchObject({ currentFile: "Map001.yaml", dirty: true });
    expect(notices.at(-1)).toEqual([expect.stringContaining("Permission denied"), "error"]);

    project.failWrites.clear();
    expect(await controller.selectMap("Map004.yaml")).toBe(true);
    expect(plainOf(project.files.get(MAP1)!)).toMatchObject({
      data: { data: expect.arrayContaining(["0000 0601 0000 0000"]) },
    });
    await settled(controller);
    await controller.selectMap("Map001.yaml");
    expect(controller.getState().dirty).toBe(false);
    expect(open(controller).table!.layers[0][5]).toBe(0x0601);
  });

  it("saves the map with its painted tiles when properties are applied, and names it in MapInfos", async () => {
    const { controller, dirtyReports } = await makeWorkspace(["Map004.yaml"]);
    await settled(controller);
    paint(controller, 0, 0, 0, 0, 0, 0x0602);
    const session = open(controller);
    const form = { ...startForm(4, "Gatehouse", session.plain, {}), name: "Gate Hall", parallax_name: "Sky" };
    await applyMapProperties(controller, handOver(4, form, fieldVisibility("vxace", [], session.plain)));
    const written = project.files.get(MAP4)!;
    expect(written.startsWith("--- !ruby/object:RPG::Map\n")).toBe(true);
    expect(written).toContain("    - 0602 0187 018e");
    expect(plainOf(written)).toMatchObject({ parallax_name: "Sky", width: 12 });
    expect(plainOf(project.files.get("YAML/MapInfos.yaml")!)).toMatchObject({ 4: { name: "Gate Hall", order: 4 } });
    expect(controller.getState().dirty).toBe(false);
    expect(dirtyReports.at(-1)).toBe(false);
  });

  it("opens the master and its editor for a target naming a ghost", async () => {
    project.files.set("YAML/Map001.yaml", SMALL);
    const { controller, consumed } = await makeWorkspace(["Map001.yaml", "Map004.yaml"]);
    await settled(controller);
    controller.setTarget({ mapFile: "Map004.yaml", eventId: 6, pageIndex: 0, openEditor: true });
    await settled(controller);
    await vi.waitFor(() => expect(controller.getState().currentFile).toBe("Map004.yaml"));
    await settled(controller);
    expect(open(controller).selection).toEqual(["4"]);
    expect(controller.getState()).toMatchObject({
      mode: "events",
      editor: { event: { id: 4, name: "Gate" }, pageIndex: 0 },
    });
    expect(consumed()).toBe(1);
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
  it.each([
    ["an empty file", ""],
    ["a list", "--- \n- 1\n- 2\n"],
    ["a syntax error", "width: [1, 2\n"],
  ])("opens nothing of %s and never writes it", async (_what, text) => {
    project.files.set(MAP1, text);
    const { controller } = await makeWorkspace(["Map001.yaml"]);
    const state = await settled(controller);
    expect(state.status.kind).toBe("failed");
    expect(await controller.save()).toEqual([]);
    expect(project.log).toEqual([]);
  });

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
    const { controller } = await makeWorkspace(["Map004.yaml", "Map001.yaml"]);
    await settled(controller);
    copyEvents(controller, ["9"]);
    await controller.selectMap("Map001.yaml");
    await settled(controller);
    pasteEvents(controller, { x: 1, y: 1 });
    expect(open(controller).selection).toEqual(["1"]);
    await controller.save();
    expect(plainOf(project.files.get(MAP1)!)).toMatchObject({ events: { 1: { name: "Ref1,1", x: 1, y: 1 } } });
    controller.undo();
    await controller.save();
    expect(plainOf(project.files.get(MAP1)!)).toMatchObject({ events: {} });
  });

  it("opens a map that removing a template rewrote as the file now has it, not as it was cached", async () => {
    project.files.set(MAP1, SMALL);
    const { controller } = await makeWorkspace(["Map004.yaml", "Map001.yaml"]);
    await settled(controller);
    await controller.selectMap("Map001.yaml");
    await settled(controller);
    const instances = [{ mapFile: "Map004.yaml", mapId: 4, eventId: 9, eventName: "Ref1,1" }];
    await removeTemplateOfEditor(controller, 1, 1, "detach", instances);
    expect(plainOf(project.files.get(MAP4)!)).not.toMatchObject({ events: { 9: { name: "Ref1,1" } } });
    await controller.selectMap("Map004.yaml");
    await settled(controller);
    expect(open(controller).events["9"].name).not.toBe("Ref1,1");
  });

  it("a map file copying another's number writes no MapInfos name", async () => {
    project.files.set("YAML/Map004 copy.yaml", engineMap("vxace"));
    const { controller } = await makeWorkspace(["Map004.yaml", "Map004 copy.yaml"]);
    await settled(controller);
    await controller.selectMap("Map004 copy.yaml");
    await settled(controller);
    expect(controller.mapId()).toBeNull();
    controller.renameMap("Stolen");
    moveEvents(controller, [{ id: "9", x: 0, y: 0 }], null, "swap");
    expect(await controller.save()).toEqual(["YAML/Map004 copy.yaml"]);
    expect(project.files.get("YAML/MapInfos.yaml")).toBe(INFOS);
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

  it("a header name for a map without a MapInfos entry creates the entry on save", async () => {
    const { controller } = await makeWorkspace(["Map001.yaml"]);
    await settled(controller);
    controller.renameMap("Cellar");
    expect(controller.mapName()).toBe("Cellar");
    expect(await controller.save()).toEqual(["YAML/Map001.yaml", "YAML/MapInfos.yaml"]);
    expect(plainOf(project.files.get("YAML/MapInfos.yaml")!)).toMatchObject({
      1: { name: "Cellar", parent_id: 0 },
      4: { name: "Gatehouse" },
    });
    expect(controller.getState().pendingNames).toEqual({});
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
    const { controller } = await makeWorkspace(["Map004.yaml", "Map001.yaml"]);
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

    await removeTemplateOfEditor(controller, 4, 4, "detach", copies);
    const saved = plainOf(project.files.get(MAP4)!) as { events: Record<string, { name: string; pages: unknown }> };
    expect(saved.events[placed].name).toBe(`EV${String(placed).padStart(3, "0")}`);
    expect(firstComment(saved.events[placed].pages)).not.toMatch(/@template/);
    expect(controller.getState().templates).toEqual({});
  });
});

describe("map workspace: opening", () => {
  it("opens the first map with its tileset known, while the templates file is still being read", async () => {
    const { fakeServices } = await import("../../../foundation/testing/fakeProject");
    const { WorkspaceController } = await import("./workspaceController");
    project.files.set("YAML/Tilesets.yaml", "- null\n- !ruby/object:RPG::Tileset\n  id: 1\n  name: Field\n");
    let answerTemplates = () => {};
    const read = fakeServices.readProjectFile.getMockImplementation()!;
    fakeServices.readProjectFile.mockImplementation((path: string, file: string) =>
      file === "templates/events.json"
        ? new Promise((resolve, reject) => (answerTemplates = () => read(path, file).then(resolve, reject)))
        : read(path, file),
    );
    const controller = new WorkspaceController({
      projectPath: "/games/quest",
      engineType: "vxace",
      notify: () => {},
      onDirtyChange: () => {},
    });
    const tilesetsWhenOpened: number[] = [];
    controller.subscribe(() => {
      const state = controller.getState();
      if (state.status.kind === "open" && tilesetsWhenOpened.length === 0)
        tilesetsWhenOpened.push(state.tilesets.length);
    });
    const started = controller.start();
    controller.setMapFiles(["Map001.yaml"]);
    await settled(controller);
    expect(tilesetsWhenOpened).toEqual([1]);
    answerTemplates();
    await started;
  });
});
