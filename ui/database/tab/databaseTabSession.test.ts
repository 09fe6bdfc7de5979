import "../../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { checkWatchedFiles, errorText } from "../../foundation/host";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { DatabaseTabSession } from "./databaseTabSession";

const ACTORS = "- null\n- id: 1\n  name: Eric\n";

beforeEach(() => {
  resetProject();
  project.files.set("YAML/Actors.yaml", ACTORS);
});

function contract() {
  return {
    projectPath: "/p",
    engineType: "vxace" as const,
    onDirtyChange: vi.fn(),
    onRegisterSave: vi.fn(),
    onRegisterHistory: vi.fn(),
    onNotify: vi.fn(),
  };
}

async function loaded(tab: "Actors" | "Items" = "Actors") {
  const screen = contract();
  const session = new DatabaseTabSession({ ...screen, tab, describeError: errorText });
  await session.load();
  return { screen, session };
}

describe("loading a tab's file", () => {
  it.each([
    ["a missing file: no items and no notice", undefined, []],
    [
      "an unreadable file: no items, and the notice says why",
      "Failed to read YAML/Actors.yaml: bad bytes",
      [["Failed to load Actors.yaml: Failed to read YAML/Actors.yaml: bad bytes", "error"]],
    ],
  ])("%s", async (_name, failure, notices) => {
    if (failure) fakeServices.readProjectFile.mockRejectedValueOnce(failure);
    else project.files.delete("YAML/Actors.yaml");
    vi.spyOn(console, "error").mockImplementation(() => {});
    const { screen, session } = await loaded();
    expect(session.getState().items).toEqual([]);
    expect(session.getState().doc).toBeNull();
    expect(screen.onNotify.mock.calls).toEqual(notices);
  });
});

describe("a database item the document cannot find", () => {
  it("is left as it is in the shown items and the file", async () => {
    project.files.set("YAML/Items.yaml", "- null\n- name: Lost\n- id: 1\n  name: Potion\n");
    const { screen, session } = await loaded("Items");
    session.changeItem(undefined, { name: "Renamed" });
    expect(session.getState().items).toEqual([{ name: "Lost" }, { id: 1, name: "Potion" }]);
    expect(screen.onDirtyChange).not.toHaveBeenCalledWith(true);
    expect(session.getState().undo.undoStack).toEqual([]);
  });
});

describe("a tab's file changed by another program while it holds edits, when the window regains focus", () => {
  it.each([
    ["yes: the edits are written over it, as the save action says", true, "name: Erica", "Erica"],
    ["no: the disk's items are shown and the edits go", false, "name: Ralph", "Ralph"],
  ])("%s", async (_name, yes, written, shown) => {
    const { screen, session } = await loaded();
    session.changeItem(1, { name: "Erica" });
    project.files.set("YAML/Actors.yaml", ACTORS.replace("Eric", "Ralph"));
    project.confirmAnswer = yes;
    await checkWatchedFiles("/p");
    expect(project.files.get("YAML/Actors.yaml")).toContain(written);
    expect(session.getState().items[0].name).toBe(shown);
    expect(screen.onDirtyChange).toHaveBeenLastCalledWith(false);
    expect(screen.onNotify.mock.calls).toEqual(yes ? [["Saved changes to Actors.yaml", "success"]] : []);
    session.dispose();
  });
});
