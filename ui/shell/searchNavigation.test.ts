import "../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project } from "../foundation/testing/fakeProject";
import { createShell } from "./shell";
import { setUpShellProject, shellOnActors } from "./testing/shellFixture";
import type { SearchResult } from "../search";

beforeEach(setUpShellProject);

/** A search hit with the fields navigation reads. */
function hit(fields: Pick<SearchResult, "targetType"> & Partial<SearchResult>): SearchResult {
  return { id: "hit", matchType: "command", description: "", ...fields };
}

describe("search navigation", () => {
  it("saves the shown screen, switches to Maps and hands over the event to open", async () => {
    const { shell } = await shellOnActors();
    await shell.navigation.navigate(hit({ targetType: "map", mapFile: "Map002.yaml", eventId: 4, pageIndex: 1 }));
    const state = shell.getState();
    expect(state.currentTab).toBe("Maps");
    expect(state.mapTarget).toEqual({ mapFile: "Map002.yaml", eventId: 4, pageIndex: 1, openEditor: true });
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
  });

  it("stays when that save fails and the edits are kept", async () => {
    const { shell } = await shellOnActors();
    project.failWrites.add("YAML/Actors.yaml");
    project.confirmAnswer = false;
    await shell.navigation.navigate(hit({ targetType: "commonEvent", commonEventId: 3 }));
    expect(shell.getState().currentTab).toBe("Actors");
    expect(shell.getState().commonEventTarget).toBeNull();
    expect(shell.getState().dirty).toBe(true);
  });
});

describe("a navigation target for the screen already shown", () => {
  it("is handed over without a save, and the screen keeps its edits", async () => {
    const shell = createShell();
    await shell.project.openProject("/p");
    const save = vi.fn(async () => ["YAML/Map001.yaml"]);
    shell.screen.registerSave(save);
    shell.screen.setDirty(true);
    await shell.navigation.navigate(hit({ targetType: "map", mapFile: "Map003.yaml", eventId: 5, pageIndex: 0 }));
    expect(save).not.toHaveBeenCalled();
    expect(shell.getState().dirty).toBe(true);
    expect(shell.getState().mapTarget).toEqual({ mapFile: "Map003.yaml", eventId: 5, pageIndex: 0, openEditor: true });
  });
});
