import "../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project } from "../foundation/testing/fakeProject";
import { createShell } from "./shell";
import type { TabId } from "./shellTypes";
import { setUpShellProject, shellOnActors, showTab } from "./testing/shellFixture";

beforeEach(setUpShellProject);

describe("after files were replaced", () => {
  // The Maps tab opens again on the map it showed, as long as that map is still listed.
  it.each<[string, TabId, string, unknown]>([
    ["the map shown on the Maps tab", "Maps", "Map002.yaml", { mapFile: "Map002.yaml", openEditor: false }],
    ["a map no longer listed", "Maps", "Map009.yaml", null],
    ["another tab", "Scripts", "Map002.yaml", null],
  ])("opens %s again", async (_name, tab, open, target) => {
    project.files.set("YAML/Map001.yaml", "events: {}\n");
    project.files.set("YAML/Map002.yaml", "events: {}\n");
    const shell = createShell();
    await shell.project.openProject("/p");
    shell.navigation.noteOpenMap(open);
    await shell.screen.switchTab(tab);
    await shell.files.afterFilesReplaced();
    expect(shell.getState().mapTarget).toEqual(target);
  });

  it("shows the screens afresh with the new lists and the tab's new items", async () => {
    const { shell } = await shellOnActors();
    const generation = shell.getState().screenGeneration;
    project.files.set("YAML/Actors.yaml", "- null\n- id: 1\n  name: Ralph\n- id: 2\n  name: Ulrika\n");
    await shell.files.afterFilesReplaced();
    const state = shell.getState();
    expect(state.screenGeneration).toBe(generation + 1);
    expect(shell.screen.hasHistory()).toBe(false);
    // The tab's screen, created afresh, reads the file again.
    const actors = await showTab(shell, "Actors");
    expect(actors.getState().items.map((item) => item.name)).toEqual(["Ralph", "Ulrika"]);
    expect(state.counts.Actors).toBe(2);
    expect(state.dirty).toBe(false);
  });
});
