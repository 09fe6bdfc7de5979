import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { checkWatchedFiles, errorText } from "../../foundation/host";
import type { EngineType } from "../../foundation/model";
import type { SaveHandler } from "../../foundation/session";
import { editWhileSaving, fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { MkxpSettingsEditor } from "./MkxpSettingsEditor";

beforeEach(resetProject);
afterEach(cleanup);

async function editor(engineType: EngineType = "vxace") {
  const onDirtyChange = vi.fn();
  let save: SaveHandler | undefined;
  render(
    <MkxpSettingsEditor
      projectPath="/p"
      engineType={engineType}
      onDirtyChange={onDirtyChange}
      onRegisterSave={(fn) => (save = fn)}
      describeError={errorText}
    />,
  );
  await waitFor(() => expect(fakeServices.readProjectFile).toHaveBeenCalled());
  await act(async () => {});
  return { onDirtyChange, save: () => save!() };
}

describe("MkxpSettingsEditor", () => {
  it.each<[EngineType, string]>([
    ["xp", "RGSS1"],
    ["vx", "RGSS2"],
    ["vxace", "RGSS3"],
  ])(
    "without mkxp.json a %s project shows %s and creates the file with the settings shown",
    async (engine, version) => {
      const { onDirtyChange, save } = await editor(engine);
      expect(screen.getByTestId("rgss-version")).toHaveTextContent(version);
      expect(await save()).toEqual([]);
      fireEvent.click(screen.getByLabelText("Fullscreen on Launch"));
      expect(onDirtyChange).toHaveBeenLastCalledWith(true);
      await act(async () => {
        expect(await save()).toEqual(["mkxp.json"]);
      });
      expect(JSON.parse(project.files.get("mkxp.json")!)).toEqual({
        fullscreen: false,
        fixedAspectRatio: true,
        smoothScaling: 2,
        enableReset: false,
        enableSettings: true,
      });
      expect(onDirtyChange).toHaveBeenLastCalledWith(false);
      expect(screen.getByTestId("rgss-version")).toHaveTextContent(version);
    },
  );

  it("keeps keys it does not edit, in place, and writes four-space JSON", async () => {
    project.files.set("mkxp.json", JSON.stringify({ runnerPath: "/opt/mkxp", custom: [1], fullscreen: false }));
    const { onDirtyChange, save } = await editor();
    expect(screen.getByLabelText("Scaling Filter")).toHaveValue("1");
    fireEvent.click(screen.getByLabelText("Fullscreen on Launch"));
    fireEvent.click(screen.getByLabelText("Enable F12 Reset"));
    expect(onDirtyChange).toHaveBeenLastCalledWith(true);
    await act(async () => {
      expect(await save()).toEqual(["mkxp.json"]);
    });
    expect(project.files.get("mkxp.json")).toBe(
      '{\n    "runnerPath": "/opt/mkxp",\n    "custom": [\n        1\n    ],\n    "fullscreen": true,\n    "enableReset": true\n}',
    );
    expect(onDirtyChange).toHaveBeenLastCalledWith(false);
  });

  it("says why a file that is not a JSON object is never overwritten", async () => {
    project.files.set("mkxp.json", "{ broken");
    const { onDirtyChange, save } = await editor();
    expect(screen.getByTestId("mkxp-unreadable")).toHaveTextContent("mkxp.json cannot be read as settings");
    fireEvent.click(screen.getByLabelText("Enable F12 Reset"));
    expect(onDirtyChange).not.toHaveBeenCalledWith(true);
    expect(await save()).toEqual([]);
    expect(project.files.get("mkxp.json")).toBe("{ broken");
  });
});

describe("MkxpSettingsEditor on its document session", () => {
  const OUTSIDE = '{"fullscreen": true, "custom": "outside"}';

  it("keeps an edit made while the file is written, unsaved, and the next save writes it", async () => {
    project.files.set("mkxp.json", '{"fullscreen": false}');
    const { onDirtyChange, save } = await editor();
    fireEvent.click(screen.getByLabelText("Fullscreen on Launch"));
    // Reported again, so that the shell, which saves, keeps its unsaved flag for it.
    let reportsBefore = 0;
    await editWhileSaving(save, () => {
      reportsBefore = onDirtyChange.mock.calls.length;
      fireEvent.click(screen.getByLabelText("Enable F12 Reset"));
    });
    expect(onDirtyChange.mock.calls.slice(reportsBefore)).toContainEqual([true]);
    expect(JSON.parse(project.files.get("mkxp.json")!)).toEqual({ fullscreen: true });
    expect(screen.getByLabelText("Enable F12 Reset")).toHaveProperty("checked", true);
    expect(onDirtyChange).toHaveBeenLastCalledWith(true);
    await act(async () => void (await save()));
    expect(JSON.parse(project.files.get("mkxp.json")!)).toEqual({ fullscreen: true, enableReset: true });
    expect(onDirtyChange).toHaveBeenLastCalledWith(false);
  });

  it.each<[string, boolean, boolean, number]>([
    ["no edits: shown again without a question", false, false, 0],
    ["edits, no: the disk's settings are shown", true, false, 1],
    ["edits, yes: the edits are written over them", true, true, 1],
  ])("when the window regains focus after another program changed mkxp.json, %s", async (...row) => {
    const [, edit, yes, asked] = row;
    project.files.set("mkxp.json", '{"fullscreen": false}');
    await editor();
    if (edit) fireEvent.click(screen.getByLabelText("Enable F12 Reset"));
    project.files.set("mkxp.json", OUTSIDE);
    project.confirmAnswer = yes;
    await act(() => checkWatchedFiles("/p"));
    const written = yes ? { fullscreen: false, enableReset: true } : JSON.parse(OUTSIDE);
    await waitFor(() => expect(JSON.parse(project.files.get("mkxp.json")!)).toEqual(written));
    expect(screen.getByLabelText("Fullscreen on Launch")).toHaveProperty("checked", !yes);
    expect(screen.getByLabelText("Enable F12 Reset")).toHaveProperty("checked", yes);
    expect(fakeServices.askYesNo).toHaveBeenCalledTimes(asked);
  });
});
