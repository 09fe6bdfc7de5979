// The Terms and System screens and the troop and animation forms inside the application root:
// saves name System.yaml, an edit made during a slow save stays unsaved in the shell, and objects
// the forms create are written with their classes.
import "../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { ThemeProvider } from "../foundation/page";
import { tagsByPath } from "../foundation/testing/yamlTags";
import { AppRoot } from "./AppRoot";
import { fakeServices, project, resetProject } from "../foundation/testing/fakeProject";

// The page loads the project area and its documents when a project opens; here they are ready
// before the first test, as they were when the root imported them.
beforeAll(() => Promise.all([import("./ProjectArea"), import("./projectDocuments")]));

const WAIT = { timeout: 4000 };
const SYSTEM = "YAML/System.yaml";
const ACE_SYSTEM =
  "--- !ruby/object:RPG::System\ngame_title: Quest\ncurrency_unit: G\nterms: !ruby/object:RPG::System::Terms\n  commands:\n    - Fight\n";

beforeEach(() => {
  resetProject();
  localStorage.clear();
  project.files.set(SYSTEM, ACE_SYSTEM);
  project.files.set(
    "YAML/Troops.yaml",
    "---\n- null\n- !ruby/object:RPG::Troop\n  id: 1\n  name: Empty\n  members: []\n  pages: []\n",
  );
  project.files.set(
    "YAML/Animations.yaml",
    "---\n- null\n- !ruby/object:RPG::Animation\n  id: 1\n  name: Hit\n  frame_max: 1\n  frames: []\n  timings: []\n",
  );
});
afterEach(cleanup);

async function open(tabId: string) {
  render(
    <ThemeProvider>
      <AppRoot />
    </ThemeProvider>,
  );
  project.pick = "/games/quest";
  fireEvent.click(await screen.findByText("Open Project Folder"));
  await screen.findByTestId("sidebar");
  await waitFor(() => expect(screen.queryByTestId("loading-project")).toBeNull(), WAIT);
  fireEvent.click(document.querySelector(`[data-tab="${tabId}"]`) as HTMLElement);
}

const saveKey = () => fireEvent.keyDown(window, { key: "s", ctrlKey: true });
const unsaved = () => screen.queryByTestId("unsaved-dot") !== null;
const toast = () => screen.getByTestId("toast");

describe("screens over System.yaml in the shell", () => {
  it("saves Terms with the file named, and does nothing without a change", async () => {
    await open("Terms");
    const weapons = await screen.findByTestId("term-commands-12", {}, WAIT);
    saveKey();
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
    fireEvent.change(weapons, { target: { value: "Arms" } });
    expect(unsaved()).toBe(true);
    saveKey();
    await waitFor(() => expect(toast()).toHaveTextContent("Saved changes to System.yaml"), WAIT);
    expect(unsaved()).toBe(false);
    expect(project.files.get(SYSTEM)).toContain('    - "Arms"\n');
  });

  it("keeps an edit made during a slow save unsaved, in the screen and in the shell", async () => {
    await open("System");
    const title = await screen.findByTestId("system-game_title", {}, WAIT);
    await waitFor(() => expect(title).toHaveValue("Quest"));
    fireEvent.change(title, { target: { value: "Quest II" } });
    let finish = () => {};
    const gate = new Promise<void>((resolve) => (finish = resolve));
    fakeServices.writeProjectFile.mockImplementationOnce(async (_path, relativePath, content) => {
      await gate;
      project.files.set(relativePath, content);
    });
    saveKey();
    await waitFor(() => expect(fakeServices.writeProjectFile).toHaveBeenCalled(), WAIT);
    fireEvent.change(title, { target: { value: "Quest III" } });
    await act(async () => finish());
    await waitFor(() => expect(toast()).toHaveTextContent("Saved changes to System.yaml"), WAIT);
    expect(project.files.get(SYSTEM)).toContain("game_title: Quest II\n");
    expect(unsaved()).toBe(true);
    saveKey();
    await waitFor(() => expect(project.files.get(SYSTEM)).toContain("game_title: Quest III\n"), WAIT);
    await waitFor(() => expect(unsaved()).toBe(false), WAIT);
  });

  it("reports a failed save in the screen and the shell, keeping the edit", async () => {
    await open("System");
    const title = await screen.findByTestId("system-game_title", {}, WAIT);
    await waitFor(() => expect(title).toHaveValue("Quest"));
    fireEvent.change(title, { target: { value: "Quest II" } });
    project.failWrites.add(SYSTEM);
    saveKey();
    await waitFor(() => expect(toast()).toHaveTextContent(/Failed to save: Failed to write YAML\/System.yaml/), WAIT);
    expect(screen.getByTestId("screen-status")).toHaveTextContent(/^Failed to save System.yaml: /);
    expect(unsaved()).toBe(true);
    expect(project.files.get(SYSTEM)).toBe(ACE_SYSTEM);
  });
});

describe("forms that create objects, through the shell", () => {
  it("writes a troop's first member as a tagged member", async () => {
    await open("Troops");
    fireEvent.click(await screen.findByTestId("troop-add-member", {}, WAIT));
    saveKey();
    await waitFor(() => expect(toast()).toHaveTextContent("Saved changes to Troops.yaml"), WAIT);
    expect(tagsByPath(project.files.get("YAML/Troops.yaml")!)["1.members.0"]).toBe("Troop::Member");
  });

  it("writes the frames Total Frames adds as tagged frames with their Table", async () => {
    await open("Animations");
    fireEvent.change(await screen.findByTestId("field-frame_max", {}, WAIT), { target: { value: "2" } });
    saveKey();
    await waitFor(() => expect(toast()).toHaveTextContent("Saved changes to Animations.yaml"), WAIT);
    const tags = tagsByPath(project.files.get("YAML/Animations.yaml")!);
    expect([tags["1.frames.0"], tags["1.frames.1"], tags["1.frames.1.cell_data"]]).toEqual([
      "Animation::Frame",
      "Animation::Frame",
      "Table",
    ]);
  });
});
