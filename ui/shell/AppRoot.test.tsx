import "../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});
vi.mock("../scripts/code/CodeEditor", async () => ({
  CodeEditor: (await import("../scripts/testing/fakeCodeEditor")).FakeCodeEditor,
}));

import { ThemeProvider } from "../foundation/page";
import { AppRoot } from "./AppRoot";
import { fakeServices, project, resetProject } from "../foundation/testing/fakeProject";
import { cachedSearchSource } from "../search";

// The page loads the project area and its documents when a project opens; here they are ready
// before the first test, as they were when the root imported them.
beforeAll(() => Promise.all([import("./ProjectArea"), import("./projectDocuments")]));

const ACTORS =
  "- null\n- !ruby/object:RPG::Actor\n  id: 1\n  name: Eric\n- !ruby/object:RPG::Actor\n  id: 2\n  name: Natalie\n";
const WAIT = { timeout: 4000 };

function writeYamlProject() {
  project.files.set("YAML/Actors.yaml", ACTORS);
  project.files.set("YAML/Items.yaml", "- null\n- !ruby/object:RPG::Item\n  id: 1\n  name: Potion\n");
  project.files.set("YAML/System.yaml", "switches: [null, Door, '', Boss]\nvariables: [null]\n");
  project.files.set("YAML/Map001.yaml", "width: 4\n");
  project.files.set("Scripts/0001_Main.rb", "puts 1\n");
}

beforeEach(() => {
  resetProject();
  localStorage.clear();
});
afterEach(cleanup);

function mount() {
  render(
    <ThemeProvider>
      <AppRoot />
    </ThemeProvider>,
  );
}

const toast = () => screen.getByTestId("toast");
const tab = (id: string) => document.querySelector(`[data-tab="${id}"]`) as HTMLElement;

async function openProject(path = "/games/quest") {
  project.pick = path;
  fireEvent.click(await screen.findByText("Open Project Folder"));
  await screen.findByTestId("loading-project");
  await waitFor(() => expect(screen.queryByTestId("loading-project")).toBeNull(), WAIT);
  await screen.findByTestId("sidebar");
}

async function showActorsAndEdit(name: string) {
  fireEvent.click(tab("Actors"));
  const field = await screen.findByTestId("database-name", {}, WAIT);
  await waitFor(() => expect(field).toHaveValue("Eric"));
  fireEvent.change(field, { target: { value: name } });
  return field;
}

// Opening waits out the loading screen and the unpack overlay; a busy machine stretches them.
describe("opening a project", { timeout: 15_000 }, () => {
  it("unpacks binary data without YAML once, behind the overlay, then opens normally", async () => {
    project.sync = { has_yaml: false, has_data: true, rvdata_newer: false, engine_type: "vxace" };
    project.rvpackerResult = async () => {
      writeYamlProject();
      return "Unpacked 5 files";
    };
    mount();
    project.pick = "/games/quest";
    fireEvent.click(await screen.findByText("Open Project Folder"));
    // While the unpack runs, the overlay says so; the toast tells the outcome afterwards.
    const overlay = await screen.findByTestId("busy-overlay");
    expect(overlay).toHaveTextContent("Syncing from RPG Maker...First-time project detected");
    expect(overlay).not.toHaveTextContent("successfully");
    await waitFor(() => expect(screen.queryByTestId("loading-project")).toBeNull(), WAIT);
    expect(fakeServices.runRvpacker).toHaveBeenCalledWith("unpack", "/games/quest");
    expect(toast()).toHaveTextContent("Project unpacked and loaded successfully!");
    expect(fakeServices.clearProjectCaches).toHaveBeenCalled();
    await waitFor(() => expect(tab("Actors")).toHaveTextContent("2"));
    expect(tab("SwitchesVariables")).toHaveTextContent("2");
    expect(JSON.parse(localStorage.getItem("velk_recent_projects")!)).toEqual(["/games/quest"]);

    project.sync = { has_yaml: true, has_data: true, rvdata_newer: false, engine_type: "vxace" };
    project.pick = "/games/quest";
    fireEvent.click(screen.getByTestId("project-button"));
    await screen.findByTestId("loading-project");
    await waitFor(() => expect(screen.queryByTestId("loading-project")).toBeNull(), WAIT);
    expect(fakeServices.runRvpacker).toHaveBeenCalledTimes(1);
  });

  it("reports a failed automatic unpack and never stays blocked", async () => {
    project.sync = { has_yaml: false, has_data: true, rvdata_newer: false, engine_type: "vxace" };
    project.rvpackerResult = async () => {
      throw "Failed to read Data/Map001.rvdata2: bad marshal";
    };
    mount();
    await openProject();
    expect(toast()).toHaveTextContent("Unpack failed: Failed to read Data/Map001.rvdata2: bad marshal");
    expect(screen.queryByTestId("busy-overlay")).toBeNull();
  });
});

describe("the external-change banner", () => {
  it("names the newer file, hides on Dismiss and comes back when the window regains focus", async () => {
    writeYamlProject();
    project.sync = { ...project.sync, rvdata_newer: true, newest_data_file: "Map001.rvdata2" };
    mount();
    await openProject();
    expect(screen.getByTestId("sync-banner")).toHaveTextContent(
      "External changes detected in RPG Maker data (Map001.rvdata2)",
    );
    fireEvent.click(screen.getByText("Dismiss"));
    expect(screen.queryByTestId("sync-banner")).toBeNull();
    expect(fakeServices.dismissProjectSync).toHaveBeenCalledWith("/games/quest");

    project.sync = { ...project.sync, newest_data_file: null };
    await act(async () => {
      window.dispatchEvent(new Event("focus"));
    });
    expect(await screen.findByTestId("sync-banner")).toHaveTextContent("binary data files (.rvdata / .rvdata2)");
  });

  it("asks before unpacking over unsaved changes and leaves everything on no", async () => {
    writeYamlProject();
    project.sync = { ...project.sync, rvdata_newer: true };
    project.confirmAnswer = false;
    mount();
    await openProject();
    const field = await showActorsAndEdit("Erica");
    fireEvent.click(screen.getByText("Unpack Changes"));
    await waitFor(() => expect(fakeServices.askYesNo).toHaveBeenCalled());
    expect(fakeServices.runRvpacker).not.toHaveBeenCalled();
    expect(field).toHaveValue("Erica");
    expect(screen.getByTestId("save-button")).toBeEnabled();
  });

  it("after an unpack shows the new files, not the edited ones", async () => {
    writeYamlProject();
    project.sync = { ...project.sync, rvdata_newer: true };
    project.rvpackerResult = async () => {
      project.files.set("YAML/Actors.yaml", ACTORS.replace("Eric", "Ralph"));
      return "ok";
    };
    mount();
    await openProject();
    await showActorsAndEdit("Erica");
    fireEvent.click(screen.getByText("Unpack Changes"));
    await waitFor(() => expect(screen.getByTestId("database-name")).toHaveValue("Ralph"), WAIT);
    expect(fakeServices.clearProjectCaches).toHaveBeenCalled();
    expect(screen.getByTestId("save-button")).toBeDisabled();
    expect(screen.queryByTestId("sync-banner")).toBeNull();
  });
});

describe("saving", () => {
  it("saves the shown screen before a switch and names the file", async () => {
    writeYamlProject();
    mount();
    await openProject();
    await showActorsAndEdit("Erica");
    fireEvent.click(tab("Items"));
    await waitFor(() => expect(toast()).toHaveTextContent("Auto-saved Actors.yaml"));
    expect(project.files.get("YAML/Actors.yaml")).toContain("name: Erica");
    await waitFor(() => expect(screen.getByTestId("database-name")).toHaveValue("Potion"));
  });

  it("saves with Ctrl+S only when there are changes", async () => {
    writeYamlProject();
    mount();
    await openProject();
    fireEvent.keyDown(window, { key: "s", ctrlKey: true });
    await act(async () => {});
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();

    await showActorsAndEdit("Erica");
    fireEvent.keyDown(window, { key: "s", ctrlKey: true });
    await waitFor(() => expect(toast()).toHaveTextContent("Saved changes to Actors.yaml"));
    expect(screen.getByTestId("save-button")).toBeDisabled();
  });

  it("a failed save keeps the screen and the edit, and stops the export and the playtest", async () => {
    writeYamlProject();
    project.failWrites.add("YAML/Actors.yaml");
    project.confirmAnswer = false;
    mount();
    await openProject();
    await showActorsAndEdit("Erica");

    fireEvent.click(tab("Items"));
    await waitFor(() => expect(toast()).toHaveTextContent("Failed to save: Failed to write YAML/Actors.yaml"));
    expect(screen.getByTestId("database-name")).toHaveValue("Erica");
    expect(tab("Actors")).toHaveAttribute("aria-current", "page");

    fireEvent.click(screen.getByTestId("playtest-button"));
    await waitFor(() => expect(fakeServices.writeProjectFile).toHaveBeenCalledTimes(2));
    await waitFor(() => expect(screen.getByTestId("playtest-button")).toBeEnabled());
    expect(fakeServices.runPlaytest).not.toHaveBeenCalled();

    fireEvent.click(screen.getByTestId("export-button"));
    await waitFor(() => expect(toast()).toHaveTextContent("Export failed: Failed to write YAML/Actors.yaml"), WAIT);
    expect(fakeServices.runRvpacker).not.toHaveBeenCalled();
    expect(screen.getByTestId("save-button")).toBeEnabled();
    expect(screen.getByTestId("database-name")).toHaveValue("Erica");
  });

  it("exports after writing unsaved changes and hides the banner", async () => {
    writeYamlProject();
    project.sync = { ...project.sync, rvdata_newer: true };
    mount();
    await openProject();
    await showActorsAndEdit("Erica");
    fireEvent.click(screen.getByTestId("export-button"));
    expect(await screen.findByTestId("busy-overlay")).toHaveTextContent("Syncing to RPG Maker...");
    await waitFor(() => expect(toast()).toHaveTextContent("Exported binary data successfully! done"), WAIT);
    expect(project.log).toEqual(["write YAML/Actors.yaml", "rvpacker pack"]);
    expect(screen.queryByTestId("sync-banner")).toBeNull();
    expect(screen.queryByTestId("busy-overlay")).toBeNull();
  });
});

describe("a name stored as bytes", () => {
  it("is shown read-only, so typing cannot turn it into another value", async () => {
    writeYamlProject();
    project.files.set("YAML/Actors.yaml", ACTORS.replace("name: Eric", "name: !binary gqCCog=="));
    mount();
    await openProject();
    fireEvent.click(tab("Actors"));
    const field = await screen.findByTestId("database-name", {}, WAIT);
    await waitFor(() => expect(field).toHaveAttribute("data-binary", "true"));
    expect(field).toHaveAttribute("readonly");
  });
});

describe("the search index", { timeout: 15_000 }, () => {
  it("loads once the opened project is shown and counted; nothing of a project left while it loads stays", async () => {
    writeYamlProject();
    mount();
    await openProject("/games/quest");
    await waitFor(
      () => expect(cachedSearchSource("/games/quest", "vxace")?.maps.map((map) => map.mapId)).toEqual([1]),
      WAIT,
    );
    expect(screen.queryByTestId("global-search-dialog")).toBeNull();

    // Another project opens while this one's index is still being read.
    const read = fakeServices.readProjectValues.getMockImplementation()!;
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    fakeServices.readProjectValues.mockImplementation(async (path, paths, leaveOut) => {
      if (path === "/games/other" && paths.includes("YAML/Map001.yaml")) await held;
      return read(path, paths, leaveOut);
    });
    project.pick = "/games/other";
    fireEvent.click(screen.getByTestId("project-button"));
    await waitFor(
      () =>
        expect(
          fakeServices.readProjectValues.mock.calls.some(
            ([path, paths]) => path === "/games/other" && paths.includes("YAML/Map001.yaml"),
          ),
        ).toBe(true),
      WAIT,
    );
    expect(cachedSearchSource("/games/quest", "vxace")).toBeNull();
    project.pick = "/games/quest";
    fireEvent.click(screen.getByTestId("project-button"));
    await waitFor(() =>
      expect(screen.getByTestId("project-button")).toHaveAttribute("title", expect.stringContaining("/games/quest")),
    );
    release();
    await waitFor(() => expect(cachedSearchSource("/games/quest", "vxace")).not.toBeNull(), WAIT);
    expect(cachedSearchSource("/games/other", "vxace")).toBeNull();
  });
});

describe("keyboard", () => {
  it("undoes and redoes database edits, and toggles the search dialog", async () => {
    writeYamlProject();
    mount();
    await openProject();
    const field = await showActorsAndEdit("Erica");
    fireEvent.keyDown(window, { key: "z", ctrlKey: true });
    expect(field).toHaveValue("Eric");
    fireEvent.keyDown(window, { key: "Z", ctrlKey: true, shiftKey: true });
    expect(field).toHaveValue("Erica");

    fireEvent.keyDown(window, { key: "f", ctrlKey: true });
    expect(await screen.findByTestId("search-dialog")).toBeInTheDocument();
    fireEvent.keyDown(window, { key: "f", ctrlKey: true });
    await waitFor(() => expect(screen.queryByTestId("search-dialog")).toBeNull());
  });
});
