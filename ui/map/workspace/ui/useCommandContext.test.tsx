import "../../../foundation/page/i18n";
import { act, renderHook, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project, resetProject } from "../../../foundation/testing/fakeProject";
import { PROJECT } from "../testing/workspaceFixture";
import { useCommandContext } from "./useCommandContext";

const SYSTEM = "--- !ruby/object:RPG::System\nswitches:\n  - \n  - Door\nvariables:\n  - \n";
const NO_FILES: string[] = [];
const NO_INFOS = {};

beforeEach(() => {
  resetProject();
  project.files.set("YAML/System.yaml", SYSTEM);
});

describe("the command context's renames", () => {
  it("change the names once the file is written, and pass a failed write on unchanged", async () => {
    const { result } = renderHook(() => useCommandContext(PROJECT, "vxace", NO_FILES, NO_INFOS));
    await waitFor(() => expect(result.current.switches).toEqual([null, "Door"]));
    await act(() => result.current.onRenameSwitch!(3, "Gate"));
    expect(result.current.switches).toEqual([null, "Door", "", "Gate"]);
    expect(project.files.get("YAML/System.yaml")).toContain("Gate");

    project.failWrites.add("YAML/System.yaml");
    let failure: unknown;
    await act(() => result.current.onRenameVariable!(1, "Steps").catch((error) => void (failure = error)));
    expect(String(failure)).toContain("Permission denied");
    expect(result.current.variables).toEqual([null]);
  });
});
