import "../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import type { ProjectSyncStatus } from "../foundation/host";
import { fakeServices, project } from "../foundation/testing/fakeProject";
import { createShell } from "./shell";
import { setUpShellProject } from "./testing/shellFixture";

beforeEach(setUpShellProject);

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
    const shell = createShell();
    await shell.project.openProject("/p");
    fakeServices.runPlaytest.mockImplementationOnce(async () => {
      project.log.push("playtest");
      return "Started playtest using mkxp-z";
    });
    if (edited) {
      shell.screen.registerSave(async () => {
        await fakeServices.writeProjectFile("/p", "Scripts/0001_Main.rb", "edited");
        return ["Scripts/0001_Main.rb"];
      });
      shell.screen.setDirty(true);
    }
    await shell.sync.startPlaytest();
    expect(project.log).toEqual(log);
    expect(shell.getState().toast).toMatchObject({ text: "Started playtest using mkxp-z", type: "success" });
  });

  it("launches nothing when the pack fails, and names scripts a pack left out", async () => {
    project.sync = { ...synced, newest_yaml_time: 300 };
    project.rvpackerResult = async () => {
      throw "Failed to parse /p/YAML/Map001.yaml: bad indentation";
    };
    const shell = createShell();
    await shell.project.openProject("/p");
    await shell.sync.startPlaytest();
    expect(fakeServices.runPlaytest).not.toHaveBeenCalled();
    expect(shell.getState().toast?.text).toBe("Export failed: Failed to parse /p/YAML/Map001.yaml: bad indentation");
    expect(shell.getState().busy).toBe(false);

    project.rvpackerResult = async () =>
      "Successfully packed 3 files to Data/ (*.rvdata2)\nScript files not listed in Scripts.yaml were left out: 0009_Extra.rb";
    await shell.sync.startPlaytest();
    expect(shell.getState().toast).toMatchObject({
      text: "Launched mkxp-z",
      warning: "Left out of the game, not listed in Scripts.yaml: 0009_Extra.rb",
    });
  });
});

describe("a runner the project brought", () => {
  const question = (path: string) =>
    `This project brings its own playtest runner, a program that will run on your computer:\n${path}\nStart it?`;

  /** Playtests in runs of the page (one controller each): whether each asked, and what each handed the host. */
  async function playtests(runs: number[]) {
    const asked: boolean[] = [];
    const approved: (string | null | undefined)[] = [];
    for (const count of runs) {
      const shell = createShell();
      await shell.project.openProject("/p");
      for (let i = 0; i < count; i++) {
        fakeServices.askYesNo.mockClear();
        fakeServices.runPlaytest.mockClear();
        await shell.sync.startPlaytest();
        asked.push(fakeServices.askYesNo.mock.calls.length > 0);
        const call = fakeServices.runPlaytest.mock.calls[0] as unknown[] | undefined;
        approved.push(call ? (call[1] as string | null) : undefined);
      }
    }
    return { asked, approved };
  }

  it.each<[string, string, boolean, boolean[], (string | null)[]]>([
    [
      "inside the project: asked at the first playtest of each run",
      "/p/mkxp-z",
      true,
      [true, false, true],
      ["/p/mkxp-z", "/p/mkxp-z", "/p/mkxp-z"],
    ],
    [
      "outside the project: asked once, the yes kept",
      "/games/mkxp-z",
      true,
      [true, false, false],
      ["/games/mkxp-z", "/games/mkxp-z", "/games/mkxp-z"],
    ],
    [
      "a path that may lead anywhere counts as inside",
      "/p/../p/mkxp-z",
      true,
      [true, false, true],
      ["/p/../p/mkxp-z", "/p/../p/mkxp-z", "/p/../p/mkxp-z"],
    ],
    ["the user's own runner: never asked", "/usr/bin/mkxp-z", false, [false, false, false], [null, null, null]],
  ])("%s", async (_name, runnerPath, fromProject, asked, approved) => {
    project.playtest = { ...project.playtest, runner_path: runnerPath, runner_from_project: fromProject };
    const result = await playtests([2, 1]);
    expect(result).toEqual({ asked, approved });
  });

  it("starts nothing on no, saves nothing, and asks again next time", async () => {
    project.playtest = { ...project.playtest, runner_path: "/games/mkxp-z", runner_from_project: true };
    project.confirmAnswer = false;
    const shell = createShell();
    await shell.project.openProject("/p");
    shell.screen.registerSave(async () => {
      await fakeServices.writeProjectFile("/p", "Scripts/0001_Main.rb", "edited");
      return ["Scripts/0001_Main.rb"];
    });
    shell.screen.setDirty(true);
    await shell.sync.startPlaytest();
    await shell.sync.startPlaytest();
    expect(fakeServices.askYesNo).toHaveBeenCalledTimes(2);
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(question("/games/mkxp-z"));
    expect(fakeServices.runPlaytest).not.toHaveBeenCalled();
    expect(project.log).toEqual([]);
    expect(shell.getState()).toMatchObject({ dirty: true, busy: false });
  });

  it("names a runner that changed since the yes, in the page's language", async () => {
    project.playtest = { ...project.playtest, runner_path: "/p/mkxp-z", runner_from_project: true };
    fakeServices.runPlaytest.mockImplementationOnce(async () => {
      throw "The runner changed since it was approved: /p/other";
    });
    const shell = createShell();
    await shell.project.openProject("/p");
    await shell.sync.startPlaytest();
    expect(shell.getState().toast).toMatchObject({
      text: "Playtest error: The runner changed since it was approved: /p/other",
      type: "error",
    });
  });
});
