// Edits through the real database forms, undone and redone through the shell, saved as text.
import "../foundation/page/i18n";
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { ThemeProvider } from "../foundation/page";
import {
  ROUND_TRIP_TABS,
  fieldEdit,
  fixtureText,
  type FieldEdit,
  type FixtureEngine,
} from "../database/testing/roundTripFixtures";
import { AppRoot } from "./AppRoot";
import { project, resetProject } from "../foundation/testing/fakeProject";

// The page loads the project area and its documents when a project opens; here they are ready
// before the first test, as they were when the root imported them.
beforeAll(() => Promise.all([import("./ProjectArea"), import("./projectDocuments")]));

const WAIT = { timeout: 4000 };

beforeEach(() => {
  resetProject();
  localStorage.clear();
});
afterEach(cleanup);

async function openProject(engine: FixtureEngine) {
  project.sync = { has_yaml: true, has_data: true, rvdata_newer: false, engine_type: engine };
  for (const tab of ROUND_TRIP_TABS) project.files.set(`YAML/${tab}.yaml`, fixtureText(engine, tab));
  project.pick = "/games/round";
  render(
    <ThemeProvider>
      <AppRoot />
    </ThemeProvider>,
  );
  fireEvent.click(await screen.findByText("Open Project Folder"));
  await screen.findByTestId("loading-project");
  await waitFor(() => expect(screen.queryByTestId("loading-project")).toBeNull(), WAIT);
}

async function showTab(tab: string) {
  fireEvent.click(document.querySelector(`[data-tab="${tab}"]`)!);
  await waitFor(() => expect(screen.getByTestId("database-name")).toHaveValue(`First ${tab}`), WAIT);
  // The third item's name is binary text, the second has no id.
  const rows = screen.getAllByTestId("database-row").map((row) => row.textContent);
  expect(rows.slice(1)).toEqual(["#—Without an id", "#002(binary data, not editable)"]);
}

function edit(field: FieldEdit) {
  fireEvent.change(screen.getByTestId("database-name"), { target: { value: "Renamed" } });
  const control = screen.getByLabelText(field.label);
  if ("toggle" in field.action) fireEvent.click(control);
  else
    fireEvent.change(control, { target: { value: "type" in field.action ? field.action.type : field.action.choose } });
}

async function save() {
  fireEvent.keyDown(window, { key: "s", ctrlKey: true });
  await waitFor(() => expect(screen.getByTestId("save-button")).toBeDisabled(), WAIT);
}

describe.each(["xp", "vx", "vxace"] as const)("database files of %s", (engine) => {
  it("give the original text back after edits and undos, and only the edited keys after redos", async () => {
    await openProject(engine);
    for (const tab of ROUND_TRIP_TABS) {
      const original = fixtureText(engine, tab);
      const field = fieldEdit(engine, tab);
      await showTab(tab);
      edit(field);
      const undo = screen.getByTestId("database-undo");
      while (!(undo as HTMLButtonElement).disabled) fireEvent.click(undo);
      expect(screen.getByTestId("database-name")).toHaveValue(`First ${tab}`);
      await save();
      expect(project.files.get(`YAML/${tab}.yaml`), tab).toBe(original);

      const redo = screen.getByTestId("database-redo");
      while (!(redo as HTMLButtonElement).disabled) fireEvent.click(redo);
      await save();
      const saved = project.files.get(`YAML/${tab}.yaml`)!;
      const changed = saved.split("\n").filter((line) => !original.split("\n").includes(line));
      const valueText = typeof field.value === "string" ? field.value : String(field.value);
      expect(changed.sort(), tab).toEqual(
        [`  ${field.key}: ${valueText}`, '  name: "Renamed" # quoted, with a comment'].sort(),
      );
    }
  }, 30_000);
});
