import "../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import type { ProjectSyncStatus } from "../foundation/host";
import { fakeServices, project } from "../foundation/testing/fakeProject";
import { addRecentProject, loadRecentProjects } from "./recentProjects";
import { createShell } from "./shell";
import { setUpShellProject, shellOnActors } from "./testing/shellFixture";

beforeEach(setUpShellProject);

describe("opening another project", () => {
  it("saves unsaved changes first and keeps the project open when that fails", async () => {
    const { shell } = await shellOnActors();
    project.failWrites.add("YAML/Actors.yaml");
    project.confirmAnswer = false;
    await shell.project.requestProject("/other");
    expect(shell.getState().projectPath).toBe("/p");
    expect(shell.getState().toast?.text).toMatch(/^Failed to save:/);

    project.failWrites.clear();
    await shell.project.requestProject("/other");
    expect(shell.getState().projectPath).toBe("/other");
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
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
    const shell = createShell();
    await shell.project.requestProject("/q");
    expect(shell.getState().projectPath).toBe(opened ? "/q" : "");
    expect(loadRecentProjects()).toEqual(opened ? ["/q"] : []);
    if (!opened) {
      expect(shell.getState().toast).toEqual({ text: "Not a game project: /q", type: "error" });
      expect(project.log).toEqual([]);
      expect(fakeServices.runRvpacker).not.toHaveBeenCalled();
    }
  });

  it("offers to drop a recent entry whose folder is gone, and keeps the open project", async () => {
    const shell = createShell();
    await shell.project.openProject("/p");
    addRecentProject("/gone");
    project.sync = { has_yaml: false, has_data: false, rvdata_newer: false, engine_type: "unknown" };
    await shell.project.requestProject("/gone");
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(
      "The folder /gone no longer exists. Remove it from the recent projects?",
    );
    expect(loadRecentProjects()).toEqual(["/p"]);
    expect(shell.getState().projectPath).toBe("/p");
    expect(shell.getState().recentVersion).toBe(1);
  });
});

describe("the sidebar's counts", () => {
  it("are read once the first screen has drawn, and come after the lists", async () => {
    project.files.set("YAML/Weapons.yaml", "- null\n- id: 1\n  name: Sword\n- id: 2\n  name: Axe\n");
    const shell = createShell();
    await shell.project.openProject("/p");
    const weaponReads = () =>
      fakeServices.readProjectFile.mock.calls.filter(([, file]) => file === "YAML/Weapons.yaml");
    expect(weaponReads()).toHaveLength(0);
    expect(shell.getState().counts.Weapons).toBeUndefined();

    shell.screen.screenDrawn();
    await vi.waitFor(() => expect(shell.getState().counts.Weapons).toBe(2));
    expect(weaponReads()).toHaveLength(1);
  });

  it("the Maps tab's first files are read while the project loads", async () => {
    project.files.set("YAML/Map001.yaml", "width: 2\n");
    // As the page's root hands it in.
    const shell = createShell({
      firstScreenReads: async (state) => (await import("./ProjectArea")).firstScreenReads(state),
    });
    await shell.project.openProject("/p");
    // The screens' module may still be loading when the open ends; the reads follow it.
    await vi.waitFor(() => {
      const read = fakeServices.readProjectFile.mock.calls.map(([, file]) => file);
      expect(read).toEqual(expect.arrayContaining(["YAML/Map001.yaml", "YAML/MapInfos.yaml", "YAML/System.yaml"]));
    }, 10_000);
    // Loading the screens' module takes a while on a busy machine; the wait above allows for it.
  }, 15_000);
});
