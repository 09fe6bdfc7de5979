import "../foundation/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/services", async (original) => {
  const { fakeServices } = await import("./fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project, resetProject } from "./fakeProject";
import { ShellController } from "./shellController";

beforeEach(() => {
  resetProject();
  project.files.set("YAML/Actors.yaml", "- null\n- id: 1\n  name: Eric\n");
});

async function shellOnActors() {
  const shell = new ShellController();
  await shell.openProject("/p");
  await shell.switchTab("Actors");
  shell.changeItem(1, { name: "Erica" });
  return shell;
}

describe("search navigation", () => {
  it("saves the shown screen, switches to Maps and hands over the event to open", async () => {
    const shell = await shellOnActors();
    await shell.navigate({ targetType: "map", mapFile: "Map002.yaml", eventId: 4, pageIndex: 1 });
    const state = shell.getState();
    expect(state.currentTab).toBe("Maps");
    expect(state.mapTarget).toEqual({ mapFile: "Map002.yaml", eventId: 4, pageIndex: 1, openEditor: true });
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
  });

  it("stays when that save fails", async () => {
    const shell = await shellOnActors();
    project.failWrites.add("YAML/Actors.yaml");
    await shell.navigate({ targetType: "commonEvent", commonEventId: 3 });
    expect(shell.getState().currentTab).toBe("Actors");
    expect(shell.getState().commonEventTarget).toBeNull();
    expect(shell.getState().dirty).toBe(true);
  });
});

describe("opening another project", () => {
  it("saves unsaved changes first and keeps the project open when that fails", async () => {
    const shell = await shellOnActors();
    project.failWrites.add("YAML/Actors.yaml");
    await shell.requestProject("/other");
    expect(shell.getState().projectPath).toBe("/p");
    expect(shell.getState().toast?.text).toMatch(/^Failed to save:/);

    project.failWrites.clear();
    await shell.requestProject("/other");
    expect(shell.getState().projectPath).toBe("/other");
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
  });
});

describe("the toasts of a screen's own save", () => {
  it.each([
    ["a save that does not say what it wrote", async () => undefined, "Saved changes to Maps.yaml", "Auto-saved Maps"],
    ["a save that names its file", async () => ["Scripts/0001_Main.rb"], "Saved changes to 0001_Main.rb", "Auto-saved 0001_Main.rb"],
  ])("%s", async (_name, save, savedText, autoSavedText) => {
    const shell = new ShellController();
    await shell.openProject("/p");
    shell.registerSave(save);
    shell.setDirty(true);
    await shell.saveCurrentTab();
    expect(shell.getState().toast?.text).toBe(savedText);

    shell.setDirty(true);
    await shell.switchTab("Items");
    expect(shell.getState().toast?.text).toBe(autoSavedText);
  });
});

describe("a database item the document cannot find", () => {
  it("is left as it is in the shown items and the file", async () => {
    project.files.set("YAML/Items.yaml", "- null\n- name: Lost\n- id: 1\n  name: Potion\n");
    const shell = new ShellController();
    await shell.openProject("/p");
    await shell.switchTab("Items");
    shell.changeItem(undefined, { name: "Renamed" });
    expect(shell.getState().databaseItems).toEqual([{ name: "Lost" }, { id: 1, name: "Potion" }]);
    expect(shell.getState().dirty).toBe(false);
    expect(shell.getState().undo.undoStack).toEqual([]);
  });
});
