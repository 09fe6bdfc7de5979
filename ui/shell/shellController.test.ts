import "../foundation/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { showDatabaseTab } from "../database/testing/databaseTab";
import type { ProjectSyncStatus } from "../foundation";
import { handleShortcut } from "./actions";
import { fakeServices, project, resetProject } from "../foundation/testing/fakeProject";
import { hostErrorText } from "./hostAnswers";
import { addRecentProject, loadRecentProjects } from "./recentProjects";
import { ShellController } from "./shellController";
import type { TabId } from "./shellTypes";
import type { DatabaseTab } from "../database";
import type { SearchResult } from "../search";

beforeEach(() => {
  resetProject();
  localStorage.clear();
  project.files.set("YAML/Actors.yaml", "- null\n- id: 1\n  name: Eric\n");
});

/** A search hit with the fields navigation reads. */
function hit(fields: Pick<SearchResult, "targetType"> & Partial<SearchResult>): SearchResult {
  return { id: "hit", matchType: "command", description: "", ...fields };
}

/** Switches to a database tab and plugs its session in, as the tab's screen does once shown. */
async function showTab(shell: ShellController, tab: DatabaseTab) {
  await shell.switchTab(tab);
  return showDatabaseTab(shell.screenContract(shell.getState()), tab, hostErrorText);
}

async function shellOnActors() {
  const shell = new ShellController();
  await shell.openProject("/p");
  const actors = await showTab(shell, "Actors");
  actors.changeItem(1, { name: "Erica" });
  return { shell, actors };
}

describe("search navigation", () => {
  it("saves the shown screen, switches to Maps and hands over the event to open", async () => {
    const { shell } = await shellOnActors();
    await shell.navigate(hit({ targetType: "map", mapFile: "Map002.yaml", eventId: 4, pageIndex: 1 }));
    const state = shell.getState();
    expect(state.currentTab).toBe("Maps");
    expect(state.mapTarget).toEqual({ mapFile: "Map002.yaml", eventId: 4, pageIndex: 1, openEditor: true });
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
  });

  it("stays when that save fails and the edits are kept", async () => {
    const { shell } = await shellOnActors();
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
    const { shell } = await shellOnActors();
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
    [
      "a save that names its file",
      async () => ["Scripts/0001_Main.rb"],
      "Saved changes to 0001_Main.rb",
      "Auto-saved 0001_Main.rb",
    ],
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
    const { shell, actors } = await shellOnActors();
    const held = gate();
    project.beforeWrite = held.hold;
    const saving = shell.saveCurrentTab();
    await held.reached;
    actors.changeItem(1, { name: "Erin" });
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
  it("takes undo and redo of the history the screen registered last: a database tab's, another's", async () => {
    const { shell, actors } = await shellOnActors();
    expect(shell.hasHistory()).toBe(true);
    shell.undo();
    expect(actors.getState().items[0].name).toBe("Eric");
    shell.redo();
    expect(actors.getState().items[0].name).toBe("Erica");
    const history = { undo: vi.fn(), redo: vi.fn() };
    shell.registerHistory(history);
    shell.undo();
    shell.redo();
    expect([history.undo.mock.calls.length, history.redo.mock.calls.length]).toEqual([1, 1]);
    expect(actors.getState().items[0].name).toBe("Erica");
  });

  it("gets Cmd/Ctrl+Z, +Shift+Z and +Y on any screen that has one", async () => {
    const shell = new ShellController();
    await shell.openProject("/p");
    const key = (init: KeyboardEventInit) =>
      handleShortcut(new KeyboardEvent("keydown", { ctrlKey: true, ...init }), shell);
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
  // The Maps tab opens again on the map it showed, as long as that map is still listed.
  it.each<[string, TabId, string, unknown]>([
    ["the map shown on the Maps tab", "Maps", "Map002.yaml", { mapFile: "Map002.yaml", openEditor: false }],
    ["a map no longer listed", "Maps", "Map009.yaml", null],
    ["another tab", "Scripts", "Map002.yaml", null],
  ])("opens %s again", async (_name, tab, open, target) => {
    project.files.set("YAML/Map001.yaml", "events: {}\n");
    project.files.set("YAML/Map002.yaml", "events: {}\n");
    const shell = new ShellController();
    await shell.openProject("/p");
    shell.noteOpenMap(open);
    await shell.switchTab(tab);
    await shell.afterFilesReplaced();
    expect(shell.getState().mapTarget).toEqual(target);
  });

  it("shows the screens afresh with the new lists and the tab's new items", async () => {
    const { shell } = await shellOnActors();
    const generation = shell.getState().screenGeneration;
    project.files.set("YAML/Actors.yaml", "- null\n- id: 1\n  name: Ralph\n- id: 2\n  name: Ulrika\n");
    await shell.afterFilesReplaced();
    const state = shell.getState();
    expect(state.screenGeneration).toBe(generation + 1);
    expect(shell.hasHistory()).toBe(false);
    // The tab's screen, created afresh, reads the file again.
    const actors = await showDatabaseTab(shell.screenContract(state), "Actors");
    expect(actors.getState().items.map((item) => item.name)).toEqual(["Ralph", "Ulrika"]);
    expect(state.counts.Actors).toBe(2);
    expect(state.dirty).toBe(false);
  });
});

describe("opening a folder", () => {
  const missing = { has_yaml: false, has_data: false, rvdata_newer: false, engine_type: "unknown" } as const;
  const bare = { has_yaml: false, has_data: false, rvdata_newer: false, engine_type: "vx" } as const;
  it.each<[string, ProjectSyncStatus, string[], boolean]>([
    ["an empty folder", bare, [], false],
    ["a folder with scripts only", bare, ["Scripts/0001_Main.rb"], false],
    ["a folder with binary data", { ...bare, has_data: true, engine_type: "vxace" }, [], true],
    ["a folder with the YAML mirror", { ...bare, has_yaml: true }, [], true],
    ["a folder with the engine's project file", bare, ["Game.rvproj2"], true],
    ["a folder with Game.ini only", bare, ["Game.ini"], true],
    ["a folder that is gone", missing, [], false],
  ])("%s", async (_name, sync, files, opened) => {
    project.files.clear();
    for (const file of files) project.files.set(file, "x\n");
    project.sync = sync;
    project.rvpackerResult = async () => "Successfully unpacked 1 data files to YAML & Scripts";
    const shell = new ShellController();
    await shell.requestProject("/q");
    expect(shell.getState().projectPath).toBe(opened ? "/q" : "");
    expect(loadRecentProjects()).toEqual(opened ? ["/q"] : []);
    if (!opened) {
      expect(shell.getState().toast).toEqual({ text: "Not a game project: /q", type: "error" });
      expect(project.log).toEqual([]);
      expect(fakeServices.runRvpacker).not.toHaveBeenCalled();
    }
  });

  it("offers to drop a recent entry whose folder is gone, and keeps the open project", async () => {
    const shell = new ShellController();
    await shell.openProject("/p");
    addRecentProject("/gone");
    project.sync = { has_yaml: false, has_data: false, rvdata_newer: false, engine_type: "unknown" };
    await shell.requestProject("/gone");
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(
      "The folder /gone no longer exists. Remove it from the recent projects?",
    );
    expect(loadRecentProjects()).toEqual(["/p"]);
    expect(shell.getState().projectPath).toBe("/p");
    expect(shell.getState().recentVersion).toBe(1);
  });
});

describe("a playtest", () => {
  const synced = {
    has_yaml: true,
    has_data: true,
    rvdata_newer: false,
    newest_yaml_time: 100,
    newest_data_time: 200,
    engine_type: "vxace",
  } as const;

  it.each<[string, ProjectSyncStatus, boolean, string[]]>([
    ["with Data newer than the files: launches at once", synced, false, ["playtest"]],
    [
      "with the YAML newer than Data: packs, then launches",
      { ...synced, newest_yaml_time: 300 },
      false,
      ["rvpacker pack", "playtest"],
    ],
    [
      "after a write from the page: packs, then launches",
      synced,
      true,
      ["write Scripts/0001_Main.rb", "rvpacker pack", "playtest"],
    ],
  ])("%s", async (_name, sync, edited, log) => {
    project.sync = sync;
    const shell = new ShellController();
    await shell.openProject("/p");
    fakeServices.runPlaytest.mockImplementationOnce(async () => {
      project.log.push("playtest");
      return "Started playtest using mkxp-z";
    });
    if (edited) {
      shell.registerSave(async () => {
        await fakeServices.writeProjectFile("/p", "Scripts/0001_Main.rb", "edited");
        return ["Scripts/0001_Main.rb"];
      });
      shell.setDirty(true);
    }
    await shell.startPlaytest();
    expect(project.log).toEqual(log);
    expect(shell.getState().toast).toMatchObject({ text: "Started playtest using mkxp-z", type: "success" });
  });

  it("launches nothing when the pack fails, and names scripts a pack left out", async () => {
    project.sync = { ...synced, newest_yaml_time: 300 };
    project.rvpackerResult = async () => {
      throw "Failed to parse /p/YAML/Map001.yaml: bad indentation";
    };
    const shell = new ShellController();
    await shell.openProject("/p");
    await shell.startPlaytest();
    expect(fakeServices.runPlaytest).not.toHaveBeenCalled();
    expect(shell.getState().toast?.text).toBe("Export failed: Failed to parse /p/YAML/Map001.yaml: bad indentation");
    expect(shell.getState().busy).toBe(false);

    project.rvpackerResult = async () =>
      "Successfully packed 3 files to Data/ (*.rvdata2)\nScript files not listed in Scripts.yaml were left out: 0009_Extra.rb";
    await shell.startPlaytest();
    expect(shell.getState().toast).toMatchObject({
      text: "Launched mkxp-z",
      warning: "Left out of the game, not listed in Scripts.yaml: 0009_Extra.rb",
    });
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
      shell.dismissToast();
      await shell.switchTab("Items");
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
    await shell.saveCurrentTab();
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(
      expect.stringContaining("YAML/Actors.yaml was changed by another program"),
    );
    expect(project.files.get("YAML/Actors.yaml")).toBe("- null\n- id: 1\n  name: Ralph\n");
    expect(actors.getState().items[0].name).toBe("Ralph");
    expect(shell.getState().dirty).toBe(false);
  });
});

describe("the sidebar's counts", () => {
  it("are read once the first screen has drawn, and come after the lists", async () => {
    project.files.set("YAML/Weapons.yaml", "- null\n- id: 1\n  name: Sword\n- id: 2\n  name: Axe\n");
    const shell = new ShellController();
    await shell.openProject("/p");
    const weaponReads = () =>
      fakeServices.readProjectValues.mock.calls.filter(([, files]) => files.includes("YAML/Weapons.yaml"));
    expect(weaponReads()).toHaveLength(0);
    expect(shell.getState().counts.Weapons).toBeUndefined();

    shell.screenDrawn();
    await vi.waitFor(() => expect(shell.getState().counts.Weapons).toBe(2));
    expect(weaponReads()).toHaveLength(1);
  });

  it("are filled before the project area hears the project is ready; a project left early is never ready", async () => {
    const heard: string[] = [];
    const shell = new ShellController(async () => [], {
      projectReady: (state) => heard.push(`ready ${state.projectPath} with ${state.counts.Actors} actors`),
      projectLeft: () => heard.push("left"),
    });
    await shell.openProject("/p");
    expect(heard).toEqual([]);
    shell.screenDrawn();
    await vi.waitFor(() => expect(heard).toEqual(["ready /p with 1 actors"]));

    await shell.openProject("/q");
    await shell.openProject("");
    shell.screenDrawn();
    await new Promise((resolve) => setTimeout(resolve, 50));
    expect(heard).toEqual(["ready /p with 1 actors", "left", "left"]);
  });

  it("the Maps tab's first files are read while the project loads", async () => {
    project.files.set("YAML/Map001.yaml", "width: 2\n");
    // As the page's root hands it in.
    const shell = new ShellController(async (state) => (await import("./ProjectArea")).firstScreenReads(state));
    await shell.openProject("/p");
    // The screens' module may still be loading when the open ends; the reads follow it.
    await vi.waitFor(() => {
      const read = fakeServices.readProjectFile.mock.calls.map(([, file]) => file);
      expect(read).toEqual(expect.arrayContaining(["YAML/Map001.yaml", "YAML/MapInfos.yaml", "YAML/System.yaml"]));
    }, 10_000);
    // Loading the screens' module takes a while on a busy machine; the wait above allows for it.
  }, 15_000);
});
