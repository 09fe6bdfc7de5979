import "../../../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project } from "../../../foundation/testing/fakeProject";
import {
  MAP1,
  MAP4,
  SMALL,
  makeWorkspace,
  open,
  paint,
  plainOf,
  setUpMaps,
  settled,
} from "../testing/workspaceFixture";
import { removeTemplateOfEditor } from "./templateFlows";

beforeEach(setUpMaps);

describe("map workspace", () => {
  it("stays on an unsaved map whose auto-save fails, and switches once the save works", async () => {
    const { controller, maps, notices } = await makeWorkspace(["Map001.yaml", "Map004.yaml"]);
    await settled(controller);
    paint(controller, 0, 1, 1, 1, 1, 0x0601);
    project.failWrites.add(MAP1);
    expect(await maps.selectMap("Map004.yaml")).toBe(false);
    expect(controller.getState()).toMatchObject({ currentFile: "Map001.yaml", dirty: true });
    expect(notices.at(-1)).toEqual([expect.stringContaining("Permission denied"), "error"]);

    project.failWrites.clear();
    expect(await maps.selectMap("Map004.yaml")).toBe(true);
    expect(plainOf(project.files.get(MAP1)!)).toMatchObject({
      data: { data: expect.arrayContaining(["0000 0601 0000 0000"]) },
    });
    await settled(controller);
    await maps.selectMap("Map001.yaml");
    expect(controller.getState().dirty).toBe(false);
    expect(open(controller).table!.layers[0][5]).toBe(0x0601);
  });

  it("opens the master and its editor for a target naming a ghost", async () => {
    project.files.set("YAML/Map001.yaml", SMALL);
    const { controller, maps, consumed } = await makeWorkspace(["Map001.yaml", "Map004.yaml"]);
    await settled(controller);
    maps.setTarget({ mapFile: "Map004.yaml", eventId: 6, pageIndex: 0, openEditor: true });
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

  it("opens a map that removing a template rewrote as the file now has it, not as it was cached", async () => {
    project.files.set(MAP1, SMALL);
    const { controller, maps, workspace } = await makeWorkspace(["Map004.yaml", "Map001.yaml"]);
    await settled(controller);
    await maps.selectMap("Map001.yaml");
    await settled(controller);
    const instances = [{ mapFile: "Map004.yaml", mapId: 4, eventId: 9, eventName: "Ref1,1" }];
    await removeTemplateOfEditor(workspace, 1, 1, "detach", instances);
    expect(plainOf(project.files.get(MAP4)!)).not.toMatchObject({ events: { 9: { name: "Ref1,1" } } });
    await maps.selectMap("Map004.yaml");
    await settled(controller);
    expect(open(controller).events["9"].name).not.toBe("Ref1,1");
  });
});

describe("map workspace: opening", () => {
  it("opens the first map with its tileset known, while the templates file is still being read", async () => {
    const { fakeServices } = await import("../../../foundation/testing/fakeProject");
    const { createWorkspace } = await import("./workspace");
    project.files.set("YAML/Tilesets.yaml", "- null\n- !ruby/object:RPG::Tileset\n  id: 1\n  name: Field\n");
    let answerTemplates = () => {};
    const read = fakeServices.readProjectFile.getMockImplementation()!;
    fakeServices.readProjectFile.mockImplementation((path: string, file: string) =>
      file === "templates/events.json"
        ? new Promise((resolve, reject) => (answerTemplates = () => read(path, file).then(resolve, reject)))
        : read(path, file),
    );
    const { controller, maps } = createWorkspace({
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
    const started = maps.start();
    maps.setMapFiles(["Map001.yaml"]);
    await settled(controller);
    expect(tilesetsWhenOpened).toEqual([1]);
    answerTemplates();
    await started;
  });
});
