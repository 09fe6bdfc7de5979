import "../../../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project } from "../../../foundation/testing/fakeProject";
import { INFOS, engineMap, makeWorkspace, plainOf, setUpMaps, settled } from "../testing/workspaceFixture";
import { moveEvents } from "./eventActions";

beforeEach(setUpMaps);

describe("map workspace: what is refused or left alone", () => {
  it("a map file copying another's number writes no MapInfos name", async () => {
    project.files.set("YAML/Map004 copy.yaml", engineMap("vxace"));
    const { controller, maps, names } = await makeWorkspace(["Map004.yaml", "Map004 copy.yaml"]);
    await settled(controller);
    await maps.selectMap("Map004 copy.yaml");
    await settled(controller);
    expect(controller.mapId()).toBeNull();
    names.renameMap("Stolen");
    moveEvents(controller, [{ id: "9", x: 0, y: 0 }], null, "swap");
    expect(await controller.save()).toEqual(["YAML/Map004 copy.yaml"]);
    expect(project.files.get("YAML/MapInfos.yaml")).toBe(INFOS);
  });

  it("a header name for a map without a MapInfos entry creates the entry on save", async () => {
    const { controller, names } = await makeWorkspace(["Map001.yaml"]);
    await settled(controller);
    names.renameMap("Cellar");
    expect(names.mapName()).toBe("Cellar");
    expect(await controller.save()).toEqual(["YAML/Map001.yaml", "YAML/MapInfos.yaml"]);
    expect(plainOf(project.files.get("YAML/MapInfos.yaml")!)).toMatchObject({
      1: { name: "Cellar", parent_id: 0 },
      4: { name: "Gatehouse" },
    });
    expect(controller.getState().pendingNames).toEqual({});
  });
});
