import "../foundation/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import type { EngineType, SaveHandler } from "../foundation";
import { fakeServices, project, resetProject } from "../foundation/testing/fakeProject";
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
