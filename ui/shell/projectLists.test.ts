import { beforeEach, describe, expect, it, vi } from "vitest";

const files = vi.hoisted(() => new Map<string, string>());
vi.mock("../foundation/host/services", async (original) => ({
  ...(await original<typeof import("../foundation/host/services")>()),
  listYamlFiles: vi.fn(async () => [...files.keys()].map((path) => path.replace("YAML/", ""))),
  readProjectFile: vi.fn(async (_project: string, path: string) => {
    const text = files.get(path);
    if (text === undefined) throw `File does not exist: ${path}`;
    return text;
  }),
  readProjectValues: vi.fn(async (_project: string, paths: string[], leaveOut: string[]) => {
    const { plainEntryOf } = await import("../foundation/testing/taggedValues");
    return paths.map((path) => {
      const text = files.get(path);
      return text === undefined ? { unreadable: `File does not exist: ${path}` } : plainEntryOf(text, leaveOut);
    });
  }),
}));

import { parseYamlList } from "../foundation/yaml";
import { countItems, countListItems, countRootItems, loadYamlLists, switchVariableCounts } from "./projectLists";

beforeEach(() => files.clear());

describe("sidebar counts", () => {
  it("counts only filled switch and variable names", () => {
    expect(switchVariableCounts("switches: ['', Door, null, Boss]\nvariables: [null, 0, false, Gold]\n")).toEqual({
      switches: 2,
      variables: 1,
    });
    expect(switchVariableCounts("")).toEqual({ switches: 0, variables: 0 });
    expect(switchVariableCounts("switches: 3\n")).toEqual({ switches: 0, variables: 0 });
  });

  it("counts the listed files and leaves out what cannot be read", async () => {
    files.set("YAML/Actors.yaml", "- null\n- !ruby/object:RPG::Actor\n  id: 1\n- !ruby/object:RPG::Actor\n  id: 2\n");
    files.set("YAML/Map001.yaml", "x: 1\n");
    files.set("YAML/Map002.yaml", "x: 1\n");
    files.set("YAML/MapInfos.yaml", "{}\n");
    // Copies and backups that game folders keep are no maps.
    for (const copy of ["MapInfos - Copy", "Map001 - Copy", "MapInfosOld", "Mapping"])
      files.set(`YAML/${copy}.yaml`, "{}\n");
    files.set("YAML/System.yaml", "switches: [null, A, B]\nvariables: [null, C]\n");
    const lists = await loadYamlLists("/p");
    expect(lists.mapFiles).toEqual(["Map001.yaml", "Map002.yaml"]);
    const { counts } = await countItems("/p", [...lists.yamlFiles, "Items.yaml"]);
    expect(counts).toEqual({ Maps: 2, Actors: 2, Switches: 2, Variables: 1, SwitchesVariables: 3 });
    expect(counts).not.toHaveProperty("Tilesets");
  });

  it("counts from the text a file the host's values do not stand for, as the page reads it", async () => {
    // Aliases (the page bounds them by its own rules) and a text the host does not parse.
    files.set("YAML/Actors.yaml", "- &a\n  id: 1\n- *a\n- null\n");
    files.set("YAML/System.yaml", "switches: &s [null, A]\nvariables: *s\n");
    files.set("YAML/Weapons.yaml", "- id: 1\n- [unclosed\n");
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    const { counts } = await countItems("/p", ["Actors.yaml", "System.yaml", "Weapons.yaml"]);
    expect(counts).toEqual({
      Maps: 0,
      Actors: countListItems(files.get("YAML/Actors.yaml")!),
      Weapons: countListItems(files.get("YAML/Weapons.yaml")!),
      ...{ Switches: 1, Variables: 1, SwitchesVariables: 2 },
    });
    expect(error).not.toHaveBeenCalled();
    error.mockRestore();
  });

  // Each text is counted without a document when its layout allows, and always as the
  // database screens list it.
  it.each<[string, string, boolean]>([
    [
      "the converter's layout",
      "---\n- null\n- !ruby/object:RPG::Actor\n  id: 1\n  equips:\n    - 1\n- !ruby/object:RPG::Actor\n  id: 2\n",
      true,
    ],
    ["the page's layout with compact records", '- null\n- id: 1\n  name: A\n- id: 2\n  note: "x: y"\n', true],
    ["scalars and empty collections", '- ~\n- 3\n- "text: quoted"\n- {}\n- []\n- - 1\n', true],
    ["blank lines and comments", "# heading\n- null\n\n- id: 1\r\n", true],
    ["an empty file", "", true],
    ["a flow list", "[null, {id: 1}]\n", false],
    ["a mapping root", "id: 1\n", false],
    ["a second document", "- id: 1\n---\n- id: 2\n", false],
    ["an anchored record", "- &a\n  id: 1\n- *a\n", false],
    ["a tag with content on its line", "- !ruby/object:RPG::Actor { id: 1 }\n", false],
  ])("%s", (_name, text, fast) => {
    expect(countRootItems(text) !== undefined).toBe(fast);
    expect(countListItems(text)).toBe(parseYamlList(text).items.length);
  });
});
