import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import {
  COMMON_EVENTS_PATH,
  SYSTEM_PATH,
  renameCommonEvent,
  renameSwitch,
  renameVariable,
  setSwitchCount,
  setVariableCount,
} from "./nameOperations";

const SYSTEM = `--- !ruby/object:RPG::System
switches:
  - null
  - Door open
  - "0012"
  - 'single'
  - ""
  - ""
  - Ten
variables:
  # the game's counters
  - null
  - Steps
windowskin_name: "001-Blue01"
`;

beforeEach(resetProject);

function system(): string {
  return project.files.get(SYSTEM_PATH)!;
}

const SHORT = `--- !ruby/object:RPG::System
switches:
  - null
  - "0012"
  - ""
variables: []
`;

describe("switch and variable operations", () => {
  it.each<[string, string, () => Promise<void>, string]>([
    [
      "a rename into a missing list pads it with empty texts",
      "start_x: 5\n",
      () => renameSwitch("/p", 3, "Gate"),
      'start_x: 5\nswitches:\n  - ""\n  - ""\n  - ""\n  - Gate\n',
    ],
    [
      "a rename keeps every other entry's text and quoting",
      SHORT,
      () => renameSwitch("/p", 2, "Bridge"),
      SHORT.replace('- ""', '- "Bridge"'),
    ],
    [
      "a rename past the end pads up to the id",
      SHORT,
      () => renameSwitch("/p", 4, "Gold"),
      SHORT.replace('- ""\n', '- ""\n  - ""\n  - Gold\n'),
    ],
    [
      "a name that reads as a number stays text",
      SHORT,
      () => renameVariable("/p", 1, "42"),
      SHORT.replace("variables: []", 'variables:\n  - ""\n  - "42"'),
    ],
    [
      "a list that is not a list becomes one",
      "switches: broken\n",
      () => renameSwitch("/p", 1, "A"),
      'switches:\n  - ""\n  - A\n',
    ],
    ["a smaller count drops the names above it", SHORT, () => setSwitchCount("/p", 1), SHORT.replace('  - ""\n', "")],
    [
      "a larger count appends empty names",
      SHORT,
      () => setVariableCount("/p", 2),
      SHORT.replace("variables: []", 'variables:\n  - ""\n  - ""\n  - ""'),
    ],
  ])("%s", async (_name, text, operation, expected) => {
    project.files.set(SYSTEM_PATH, text);
    await operation();
    expect(system()).toBe(expected);
  });

  it("keeps comments, tags and every other entry of the file", async () => {
    project.files.set(SYSTEM_PATH, SYSTEM);
    await renameSwitch("/p", 1, "Door shut");
    expect(system()).toBe(SYSTEM.replace("Door open", "Door shut"));
  });

  it("runs renames started together one after another, so both reach the file", async () => {
    project.files.set(SYSTEM_PATH, SYSTEM);
    await Promise.all([
      renameSwitch("/p", 1, "First"),
      renameSwitch("/p", 6, "Second"),
      renameVariable("/p", 1, "Third"),
    ]);
    expect(system()).toBe(SYSTEM.replace("Door open", "First").replace("Ten", "Second").replace("Steps", "Third"));
  });

  it.each<[string, () => Promise<void>]>([
    ["no project path", () => renameSwitch("", 1, "A")],
    ["an id below 1", () => renameSwitch("/p", 0, "A")],
    ["a count below 1", () => setVariableCount("/p", 0)],
    ["a common event id below 1", () => renameCommonEvent("/p", 0, "A")],
  ])("does nothing and resolves for %s", async (_name, operation) => {
    project.files.set(SYSTEM_PATH, SYSTEM);
    await expect(operation()).resolves.toBeUndefined();
    expect(fakeServices.readProjectFile).not.toHaveBeenCalled();
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
  });

  it.each<[string, string | undefined, () => Promise<void>, RegExp]>([
    ["an unparsable file", "switches: [a\n", () => renameSwitch("/p", 1, "A"), /could not be parsed/],
    ["an empty file", "", () => renameSwitch("/p", 1, "A"), /empty or does not hold a mapping/],
    ["a file holding a list", "- a\n", () => setSwitchCount("/p", 5), /empty or does not hold a mapping/],
    ["a missing file", undefined, () => renameVariable("/p", 1, "A"), /File does not exist/],
    ["a failed write", SYSTEM, () => setSwitchCount("/p", 40), /Permission denied/],
    ["a rename above the highest id", SYSTEM, () => renameSwitch("/p", 10000, "A"), /not an id from 1 to 9999/],
    ["a count above the highest", SYSTEM, () => setVariableCount("/p", 10000), /from 1 to 9999/],
  ])("rejects for %s and leaves the file as it was", async (_name, text, operation, error) => {
    if (text !== undefined) project.files.set(SYSTEM_PATH, text);
    project.failWrites.add(SYSTEM_PATH);
    vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(operation()).rejects.toMatch(error);
    expect(console.error).toHaveBeenCalledWith(
      expect.stringMatching(/^Failed to (rename|update) .* in System\.yaml:$/),
      expect.anything(),
    );
    expect(project.files.get(SYSTEM_PATH)).toBe(text);
    vi.mocked(console.error).mockRestore();
  });
});

const COMMON_EVENTS = `---
- null
- !ruby/object:RPG::CommonEvent
  id: 1
  name: Heal
  trigger: 0
- !ruby/object:RPG::CommonEvent
  id: 7
  name: Seven
- name: Third by place
  trigger: 1
`;

describe("renameCommonEvent", () => {
  it.each<[string, number, string]>([
    ["by its id", 7, "name: Renamed\n- name: Third by place"],
    ["by its position when no entry has that id", 3, "- name: Renamed\n  trigger: 1"],
  ])("renames %s, keeping tags and other keys", async (_name, id, expected) => {
    project.files.set(COMMON_EVENTS_PATH, COMMON_EVENTS);
    await renameCommonEvent("/p", id, "Renamed");
    const written = project.files.get(COMMON_EVENTS_PATH)!;
    expect(written).toContain(expected);
    expect(written.match(/!ruby\/object:RPG::CommonEvent/g)).toHaveLength(2);
  });

  it("writes the file unchanged when no entry fits", async () => {
    project.files.set(COMMON_EVENTS_PATH, COMMON_EVENTS);
    await renameCommonEvent("/p", 9, "Nobody");
    expect(project.files.get(COMMON_EVENTS_PATH)).toBe(COMMON_EVENTS);
  });

  it.each([
    ["a mapping", "a: 1\n"],
    ["an empty file", ""],
  ])("never writes over a file holding %s", async (_name, text) => {
    project.files.set(COMMON_EVENTS_PATH, text);
    vi.spyOn(console, "error").mockImplementation(() => {});
    await expect(renameCommonEvent("/p", 1, "A")).rejects.toMatch(/does not hold a list/);
    expect(console.error).toHaveBeenCalledWith(
      "Failed to rename common event in CommonEvents.yaml:",
      expect.anything(),
    );
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
    vi.mocked(console.error).mockRestore();
  });
});
