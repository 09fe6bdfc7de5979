import "../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { handleShortcut } from "./actions";
import { fakeServices, project } from "../foundation/testing/fakeProject";
import { createShell, type Shell } from "./shell";
import type { TabId } from "./shellTypes";
import { setUpShellProject, shellOnActors } from "./testing/shellFixture";

beforeEach(setUpShellProject);

describe("the toasts of a screen's own save", () => {
  it.each([
    ["a save that does not say what it wrote", async () => undefined, "Saved changes to Maps.yaml", "Auto-saved Maps"],
    [
      "a save that names its file",
      async () => ["Scripts/0001_Main.rb"],
      "Saved changes to 0001_Main.rb",
      "Auto-saved 0001_Main.rb",
    ],
  ])("%s", async (_name, save, savedText, autoSavedText) => {
    const shell = createShell();
    await shell.project.openProject("/p");
    shell.screen.registerSave(save);
    shell.screen.setDirty(true);
    await shell.screen.saveCurrentTab();
    expect(shell.getState().toast?.text).toBe(savedText);

    shell.screen.setDirty(true);
    await shell.screen.switchTab("Items");
    expect(shell.getState().toast?.text).toBe(autoSavedText);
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
  const flows: Array<[string, (shell: Shell) => Promise<unknown>]> = [
    ["the save action", (shell) => shell.screen.saveCurrentTab()],
    ["the automatic save before a switch", (shell) => shell.screen.switchTab("Items")],
    ["an export", (shell) => shell.sync.exportProject()],
  ];

  it.each(flows)("keeps the dirty flag after %s", async (_name, flow) => {
    const shell = createShell();
    await shell.project.openProject("/p");
    const held = gate();
    shell.screen.registerSave(async () => {
      await held.hold();
      return ["YAML/Map001.yaml"];
    });
    shell.screen.setDirty(true);
    const running = flow(shell);
    await held.reached;
    shell.screen.setDirty(true);
    held.open();
    await running;
    expect(shell.getState().dirty).toBe(true);
    expect(shell.getState().currentTab).toBe("Maps");
  });

  it.each(flows)("clears it after %s when nothing changed", async (_name, flow) => {
    const shell = createShell();
    await shell.project.openProject("/p");
    shell.screen.registerSave(async () => ["YAML/Map001.yaml"]);
    shell.screen.setDirty(true);
    await flow(shell);
    expect(shell.getState().dirty).toBe(false);
  });

  it("keeps a database edit made while the tab's file is written", async () => {
    const { shell, actors } = await shellOnActors();
    const held = gate();
    project.beforeWrite = held.hold;
    const saving = shell.screen.saveCurrentTab();
    await held.reached;
    actors.changeItem(1, { name: "Erin" });
    held.open();
    await saving;
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
    expect(shell.getState().dirty).toBe(true);
    project.beforeWrite = async () => {};
    await shell.screen.saveCurrentTab();
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erin");
  });
});

describe("the shown screen's history", () => {
  it("takes undo and redo of the history the screen registered last: a database tab's, another's", async () => {
    const { shell, actors } = await shellOnActors();
    expect(shell.screen.hasHistory()).toBe(true);
    shell.screen.undo();
    expect(actors.getState().items[0].name).toBe("Eric");
    shell.screen.redo();
    expect(actors.getState().items[0].name).toBe("Erica");
    const history = { undo: vi.fn(), redo: vi.fn() };
    shell.screen.registerHistory(history);
    shell.screen.undo();
    shell.screen.redo();
    expect([history.undo.mock.calls.length, history.redo.mock.calls.length]).toEqual([1, 1]);
    expect(actors.getState().items[0].name).toBe("Erica");
  });

  it("gets Cmd/Ctrl+Z, +Shift+Z and +Y on any screen that has one", async () => {
    const shell = createShell();
    await shell.project.openProject("/p");
    const key = (init: KeyboardEventInit) =>
      handleShortcut(new KeyboardEvent("keydown", { ctrlKey: true, ...init }), shell);
    key({ key: "z" });
    const history = { undo: vi.fn(), redo: vi.fn() };
    shell.screen.registerHistory(history);
    key({ key: "z" });
    key({ key: "Z", shiftKey: true });
    key({ key: "y" });
    expect([history.undo.mock.calls.length, history.redo.mock.calls.length]).toEqual([1, 2]);
  });

  it("is forgotten when another screen is shown", async () => {
    const shell = createShell();
    await shell.project.openProject("/p");
    const history = { undo: vi.fn(), redo: vi.fn() };
    shell.screen.registerHistory(history);
    expect(shell.screen.hasHistory()).toBe(true);
    await shell.screen.switchTab("Scripts");
    expect(shell.screen.hasHistory()).toBe(false);
    shell.screen.undo();
    expect(history.undo).not.toHaveBeenCalled();
  });
});

describe("a failed save before a switch", () => {
  it.each<[string, boolean, TabId]>([
    ["no: the screen and its edits stay", false, "Actors"],
    ["yes: the edits go and the switch happens", true, "Items"],
  ])("says why each time and asks to drop the edits; %s", async (_name, yes, shown) => {
    const { shell } = await shellOnActors();
    project.failWrites.add("YAML/Actors.yaml");
    project.confirmAnswer = yes;
    for (let attempt = 0; attempt < (yes ? 1 : 2); attempt++) {
      fakeServices.askYesNo.mockClear();
      shell.notices.dismissToast();
      await shell.screen.switchTab("Items");
      expect(shell.getState().toast?.text).toBe(
        "Failed to save: Failed to write YAML/Actors.yaml: Permission denied (os error 13)",
      );
      expect(fakeServices.askYesNo).toHaveBeenCalledWith("Your changes could not be saved. Discard them and go on?");
    }
    expect(shell.getState().currentTab).toBe(shown);
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Eric\n");
  });
});

describe("a database file changed by another program", () => {
  it("is not overwritten when the user says no, and the tab shows the disk's items", async () => {
    const { shell, actors } = await shellOnActors();
    project.files.set("YAML/Actors.yaml", "- null\n- id: 1\n  name: Ralph\n");
    project.confirmAnswer = false;
    await shell.screen.saveCurrentTab();
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(
      expect.stringContaining("YAML/Actors.yaml was changed by another program"),
    );
    expect(project.files.get("YAML/Actors.yaml")).toBe("- null\n- id: 1\n  name: Ralph\n");
    expect(actors.getState().items[0].name).toBe("Ralph");
    expect(shell.getState().dirty).toBe(false);
  });
});
