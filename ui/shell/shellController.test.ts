import "../foundation/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/services", async (original) => {
  const { fakeServices } = await import("./fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { handleShortcut } from "./actions";
import { project, resetProject } from "./fakeProject";
import { ShellController } from "./shellController";
import type { SearchResult } from "./shellTypes";

beforeEach(() => {
  resetProject();
  project.files.set("YAML/Actors.yaml", "- null\n- id: 1\n  name: Eric\n");
});

/** A search hit with the fields navigation reads. */
function hit(fields: Pick<SearchResult, "targetType"> & Partial<SearchResult>): SearchResult {
  return { id: "hit", matchType: "command", description: "", ...fields };
}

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
    await shell.navigate(hit({ targetType: "map", mapFile: "Map002.yaml", eventId: 4, pageIndex: 1 }));
    const state = shell.getState();
    expect(state.currentTab).toBe("Maps");
    expect(state.mapTarget).toEqual({ mapFile: "Map002.yaml", eventId: 4, pageIndex: 1, openEditor: true });
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
  });

  it("stays when that save fails and the edits are kept", async () => {
    const shell = await shellOnActors();
    project.failWrites.add("YAML/Actors.yaml");
    project.confirmAnswer = false;
    await shell.navigate(hit({ targetType: "commonEvent", commonEventId: 3 }));
    expect(shell.getState().currentTab).toBe("Actors");
    expect(shell.getState().commonEventTarget).toBeNull();
    expect(shell.getState().dirty).toBe(true);
  });
});

describe("opening another project", () => {
  it("saves unsaved changes first and keeps the project open when that fails", async () => {
    const shell = await shellOnActors();
    project.failWrites.add("YAML/Actors.yaml");
    project.confirmAnswer = false;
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

/** A save held open until `open`; `reached` settles once the save is waiting on it. */
function gate() {
  let open = () => {};
  let reach = () => {};
  const promise = new Promise<void>((resolve) => (open = resolve));
  const reached = new Promise<void>((resolve) => (reach = resolve));
  const hold = () => {
    reach();
    return promise;
  };
  return { hold, reached, open };
}

describe("a change made while a save runs", () => {
  const flows: Array<[string, (shell: ShellController) => Promise<unknown>]> = [
    ["the save action", (shell) => shell.saveCurrentTab()],
    ["the automatic save before a switch", (shell) => shell.switchTab("Items")],
    ["an export", (shell) => shell.exportProject()],
  ];

  it.each(flows)("keeps the dirty flag after %s", async (_name, flow) => {
    const shell = new ShellController();
    await shell.openProject("/p");
    const held = gate();
    shell.registerSave(async () => {
      await held.hold();
      return ["YAML/Map001.yaml"];
    });
    shell.setDirty(true);
    const running = flow(shell);
    await held.reached;
    shell.setDirty(true);
    held.open();
    await running;
    expect(shell.getState().dirty).toBe(true);
    expect(shell.getState().currentTab).toBe("Maps");
  });

  it.each(flows)("clears it after %s when nothing changed", async (_name, flow) => {
    const shell = new ShellController();
    await shell.openProject("/p");
    shell.registerSave(async () => ["YAML/Map001.yaml"]);
    shell.setDirty(true);
    await flow(shell);
    expect(shell.getState().dirty).toBe(false);
  });

  it("keeps a database edit made while the tab's file is written", async () => {
    const shell = await shellOnActors();
    const held = gate();
    project.beforeWrite = held.hold;
    const saving = shell.saveCurrentTab();
    await held.reached;
    shell.changeItem(1, { name: "Erin" });
    held.open();
    await saving;
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
    expect(shell.getState().dirty).toBe(true);
    project.beforeWrite = async () => {};
    await shell.saveCurrentTab();
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erin");
  });
});

describe("a navigation target for the screen already shown", () => {
  it("is handed over without a save, and the screen keeps its edits", async () => {
    const shell = new ShellController();
    await shell.openProject("/p");
    const save = vi.fn(async () => ["YAML/Map001.yaml"]);
    shell.registerSave(save);
    shell.setDirty(true);
    await shell.navigate(hit({ targetType: "map", mapFile: "Map003.yaml", eventId: 5, pageIndex: 0 }));
    expect(save).not.toHaveBeenCalled();
    expect(shell.getState().dirty).toBe(true);
    expect(shell.getState().mapTarget).toEqual({ mapFile: "Map003.yaml", eventId: 5, pageIndex: 0, openEditor: true });
  });
});

describe("the shown screen's history", () => {
  it("takes undo and redo when the screen registered one, else the database tab's", async () => {
    const shell = await shellOnActors();
    const history = { undo: vi.fn(), redo: vi.fn() };
    shell.registerHistory(history);
    shell.undo();
    shell.redo();
    expect([history.undo.mock.calls.length, history.redo.mock.calls.length]).toEqual([1, 1]);
    expect(shell.getState().databaseItems[0].name).toBe("Erica");
    shell.registerHistory(null);
    shell.undo();
    expect(shell.getState().databaseItems[0].name).toBe("Eric");
    shell.redo();
    expect(shell.getState().databaseItems[0].name).toBe("Erica");
  });

  it("gets Cmd/Ctrl+Z, +Shift+Z and +Y on any screen that has one", async () => {
    const shell = new ShellController();
    await shell.openProject("/p");
    const key = (init: KeyboardEventInit) => handleShortcut(new KeyboardEvent("keydown", { ctrlKey: true, ...init }), shell);
    key({ key: "z" });
    const history = { undo: vi.fn(), redo: vi.fn() };
    shell.registerHistory(history);
    key({ key: "z" });
    key({ key: "Z", shiftKey: true });
    key({ key: "y" });
    expect([history.undo.mock.calls.length, history.redo.mock.calls.length]).toEqual([1, 2]);
  });

  it("is forgotten when another screen is shown", async () => {
    const shell = new ShellController();
    await shell.openProject("/p");
    const history = { undo: vi.fn(), redo: vi.fn() };
    shell.registerHistory(history);
    expect(shell.hasHistory()).toBe(true);
    await shell.switchTab("Scripts");
    expect(shell.hasHistory()).toBe(false);
    shell.undo();
    expect(history.undo).not.toHaveBeenCalled();
  });
});

describe("after files were replaced", () => {
  it("shows the screens afresh with the new lists and the tab's new items", async () => {
    const shell = await shellOnActors();
    const generation = shell.getState().screenGeneration;
    project.files.set("YAML/Actors.yaml", "- null\n- id: 1\n  name: Ralph\n- id: 2\n  name: Ulrika\n");
    await shell.afterFilesReplaced();
    const state = shell.getState();
    expect(state.screenGeneration).toBe(generation + 1);
    expect(state.databaseItems.map((item) => item.name)).toEqual(["Ralph", "Ulrika"]);
    expect(state.counts.Actors).toBe(2);
    expect(state.dirty).toBe(false);
  });
});
