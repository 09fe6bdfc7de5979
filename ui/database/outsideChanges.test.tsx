// The database screens and name operations over files another program changed after they were read.
import "../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { checkWatchedFiles, errorText, readWatchedFile } from "../foundation/host";
import { parseYamlDocument, parseYamlList } from "../foundation/yaml";
import {
  checkOutsideChange,
  fakeServices,
  project,
  resetProject,
  type OutsideChangeCase,
} from "../foundation/testing/fakeProject";
import { COMMON_EVENTS_PATH, SYSTEM_PATH, renameCommonEvent } from "./switches/nameOperations";
import { SwitchesVariablesEditor } from "./switches/SwitchesVariablesEditor";
import { SystemSettingsEditor } from "./system/SystemSettingsEditor";
import { mountSystemScreen } from "./testing/systemScreen";

const SYSTEM = `--- !ruby/object:RPG::System
game_title: Quest
switches:
  - null
  - Door open
  - ""
variables:
  - null
  - Steps
`;

const COMMON_EVENTS = `---
- null
- !ruby/object:RPG::CommonEvent
  id: 1
  name: Door
  trigger: 0
  switch_id: 1
  list: []
`;

beforeEach(() => {
  resetProject();
  project.files.set(SYSTEM_PATH, SYSTEM);
  project.files.set(COMMON_EVENTS_PATH, COMMON_EVENTS);
});
afterEach(cleanup);

const switchesOf = (text: string) => (parseYamlDocument(text).plain as { switches: string[] }).switches;

/** The switches screen, what its list shows and its status line. */
async function switchesScreen() {
  render(<SwitchesVariablesEditor projectPath="/p" />);
  await screen.findByText("Door open");
  const row = (id: number) => screen.getAllByRole("option").find((item) => item.dataset.rowId === String(id))!;
  return {
    row,
    shows: () => screen.getByRole("listbox").textContent ?? "",
    said: () => screen.queryByRole("status")?.textContent ?? "",
  };
}

const cases: OutsideChangeCase[] = [
  {
    name: "a switch renamed on the switches screen",
    file: SYSTEM_PATH,
    open: async () => {
      const shown = await switchesScreen();
      const write = async () => {
        fireEvent.doubleClick(shown.row(2));
        const input = within(shown.row(2)).getByPlaceholderText("Enter name...");
        fireEvent.change(input, { target: { value: "Gate" } });
        await act(async () => fireEvent.keyDown(input, { key: "Enter" }));
      };
      return { ...shown, write };
    },
    outside: (text) => text.replace("Door open", "Outside door"),
    // The rename is made on the file as it is: the other program's name stays.
    written: (text) => expect(switchesOf(text)).toEqual([null, "Outside door", "Gate"]),
  },
  {
    name: "twenty switch slots added on the switches screen",
    file: SYSTEM_PATH,
    open: async () => {
      const shown = await switchesScreen();
      return {
        ...shown,
        write: async () => act(async () => fireEvent.click(screen.getByRole("button", { name: /\+20 Slots/ }))),
      };
    },
    outside: (text) => text.replace("Door open", "Outside door"),
    written: (text) => expect(switchesOf(text)).toEqual([null, "Outside door", ...Array(21).fill("")]),
  },
  {
    name: "a common event renamed",
    file: COMMON_EVENTS_PATH,
    open: async () => {
      // The screen that shows the names read them; its callers show a rejection.
      await readWatchedFile("/p", COMMON_EVENTS_PATH);
      let said = "";
      const write = () => renameCommonEvent("/p", 1, "Gate").catch((error) => void (said = errorText(error)));
      return { write, said: () => said };
    },
    outside: (text) => text.replace("switch_id: 1", "switch_id: 1\n  # Outside note"),
    written: (text) => {
      expect(text).toContain("# Outside note");
      expect(parseYamlList(text).items).toEqual([expect.objectContaining({ id: 1, name: "Gate" })]);
    },
  },
  {
    name: "the System screen saved",
    file: SYSTEM_PATH,
    open: async () => {
      const mounted = await mountSystemScreen((props) => <SystemSettingsEditor {...props} engineType="vxace" />, null);
      fireEvent.change(screen.getByTestId("system-game_title"), { target: { value: "Ace Quest" } });
      return {
        write: () => mounted.save(),
        shows: () => (screen.getByTestId("system-game_title") as HTMLInputElement).value,
        said: () => screen.queryByTestId("screen-status")?.textContent ?? "",
      };
    },
    outside: (text) => text.replace("game_title: Quest", "game_title: Outside Quest"),
    written: (text) => expect(text).toContain("game_title: Ace Quest\n"),
  },
];

describe("database writes over files another program changed", () => {
  it.each(cases.flatMap((row) => [[row.name, "no", row] as const, [row.name, "yes", row] as const]))(
    "%s, answered %s",
    async (_name, answer, row) => {
      await checkOutsideChange(row, answer === "yes");
    },
  );
});

describe("a System.yaml another program changed while shown, when the window regains focus", () => {
  it.each([
    ["the switches screen, which holds no edits: shown again without a question", "switches", false],
    ["the System screen with an edit: asked, and no shows the file", "system", true],
  ] as const)("%s", async (_name, kind, asked) => {
    project.confirmAnswer = false;
    let shows: () => string;
    if (kind === "switches") {
      shows = (await switchesScreen()).shows;
    } else {
      await mountSystemScreen((props) => <SystemSettingsEditor {...props} engineType="vxace" />, null);
      fireEvent.change(screen.getByTestId("system-game_title"), { target: { value: "Ace Quest" } });
      shows = () => (screen.getByTestId("system-game_title") as HTMLInputElement).value;
    }
    project.files.set(
      SYSTEM_PATH,
      SYSTEM.replace("Door open", "Outside door").replace("game_title: Quest", "game_title: Outside Quest"),
    );
    await act(() => checkWatchedFiles(kind === "switches" ? "/p" : "/project"));
    expect(shows()).toContain("Outside");
    expect(fakeServices.askYesNo).toHaveBeenCalledTimes(asked ? 1 : 0);
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
  });
});
