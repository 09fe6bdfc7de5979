import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { parseYamlDocument, stringifyYamlMappingDocument } from "../../foundation/yaml";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { setMapInfoField } from "./mapInfos";
import { MAP_INFOS_PATH, loadMapInfos, reparentMap, toggleMapFold, writeMapInfoFields } from "./mapInfosFile";
import type { MapInfosSource } from "./mapInfosFile";

const TWO_MAPS = `---
# the engine's map list
1: !ruby/object:RPG::MapInfo
  name: Town
  parent_id: 0
  order: 1
  expanded: true
  scroll_x: 320
  scroll_y: 240
"2": !ruby/object:RPG::MapInfo
  name: "0012"
  parent_id: 1
  order: 2
  expanded: false
  scroll_x: 0
  scroll_y: 0
`;

beforeEach(resetProject);

async function loaded(text = TWO_MAPS): Promise<MapInfosSource> {
  project.files.set(MAP_INFOS_PATH, text);
  return loadMapInfos("/p");
}

describe("MapInfos file", () => {
  it("folding a map without an entry adds a tagged entry with the default keys, expanded first", async () => {
    const source = await loaded();
    const next = await toggleMapFold("/p", source, 3);
    const written = project.files.get(MAP_INFOS_PATH)!;
    expect(written).toContain(TWO_MAPS.slice(0, TWO_MAPS.indexOf("scroll_y: 0")));
    expect(written.slice(written.indexOf("3:"))).toBe(
      "3: !ruby/object:RPG::MapInfo\n  expanded: false\n  name: Map003\n  order: 3\n  parent_id: 0\n  scroll_x: 0\n  scroll_y: 0\n",
    );
    expect(next.plain["3"]).toMatchObject({ expanded: false, name: "Map003" });
    expect(source.plain["3"]).toBeUndefined();
  });

  it("folds an entry under a text key in place and unfolds it again", async () => {
    const source = await loaded();
    const unfolded = await toggleMapFold("/p", source, 2);
    expect(project.files.get(MAP_INFOS_PATH)).toBe(TWO_MAPS.replace("expanded: false", "expanded: true"));
    expect(unfolded.plain["2"]).toMatchObject({ expanded: true, name: "0012" });
    await toggleMapFold("/p", unfolded, 2);
    expect(project.files.get(MAP_INFOS_PATH)).toBe(TWO_MAPS);
  });

  it("starts a new file only when there is none", async () => {
    const source = await loadMapInfos("/p");
    expect(source.state).toBe("missing");
    await reparentMap("/p", source, 4, 0);
    expect(project.files.get(MAP_INFOS_PATH)).toBe(
      "4: !ruby/object:RPG::MapInfo\n  expanded: true\n  name: Map004\n  order: 4\n  parent_id: 0\n  scroll_x: 0\n  scroll_y: 0\n",
    );
  });

  it("reparents under a map, unfolding the new parent, and to the root", async () => {
    const source = await loaded(TWO_MAPS.replace("expanded: true", "expanded: false"));
    const moved = await reparentMap("/p", source, 3, 1);
    expect(moved.plain["1"]).toMatchObject({ expanded: true, order: 1 });
    expect(moved.plain["3"]).toMatchObject({ parent_id: 1, order: 3 });
    const rooted = await reparentMap("/p", moved, 2, 0);
    expect(rooted.plain["2"]).toMatchObject({ parent_id: 0, expanded: false, order: 2 });
    expect(project.files.get(MAP_INFOS_PATH)).toContain(
      '"2": !ruby/object:RPG::MapInfo\n  name: "0012"\n  parent_id: 0\n',
    );
  });

  it.each([
    ["an unparsable file", "1: [unclosed\n"],
    ["an empty file", ""],
    ["a list", "- 1\n- 2\n"],
    ["a scalar", "just text\n"],
  ])("never writes over %s", async (_name, text) => {
    const source = await loaded(text);
    expect(source.state).toBe("unreadable");
    expect(source.plain).toEqual({});
    await expect(toggleMapFold("/p", source, 1)).rejects.toMatch(/MapInfos\.yaml/);
    await expect(reparentMap("/p", source, 1, 0)).rejects.toMatch(/MapInfos\.yaml/);
    await expect(writeMapInfoFields("/p", source, [{ id: 1, fields: { name: "X" } }])).rejects.toMatch(
      /MapInfos\.yaml/,
    );
    expect(project.files.get(MAP_INFOS_PATH)).toBe(text);
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
  });

  it("treats an unreadable file as unreadable, not as missing", async () => {
    fakeServices.readProjectFile.mockRejectedValueOnce(
      "Failed to read /p/YAML/MapInfos.yaml: Permission denied (os error 13)",
    );
    const source = await loadMapInfos("/p");
    expect(source).toMatchObject({ state: "unreadable", error: expect.stringMatching(/Permission denied/) });
    await expect(toggleMapFold("/p", source, 1)).rejects.toMatch(/Permission denied/);
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
  });

  it("a failed write rejects with the error and leaves the source as it was", async () => {
    const source = await loaded();
    project.failWrites.add(MAP_INFOS_PATH);
    await expect(toggleMapFold("/p", source, 1)).rejects.toMatch(/Permission denied/);
    await expect(reparentMap("/p", source, 2, 0)).rejects.toMatch(/Permission denied/);
    expect(source.plain["1"]).toMatchObject({ expanded: true });
    expect(source.plain["2"]).toMatchObject({ parent_id: 1 });
    project.failWrites.clear();
    await toggleMapFold("/p", source, 3);
    expect(project.files.get(MAP_INFOS_PATH)).toContain("expanded: true\n  scroll_x: 320");
    expect(project.files.get(MAP_INFOS_PATH)).toContain("parent_id: 1");
  });

  it("refuses to move a map under itself or its descendants", async () => {
    const source = await loaded();
    await expect(reparentMap("/p", source, 1, 2)).rejects.toMatch(/cannot be moved/);
    await expect(reparentMap("/p", source, 1, 1)).rejects.toMatch(/cannot be moved/);
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
  });
});

describe("setMapInfoField", () => {
  it.each([
    ["errors", "1: [x\n"],
    ["an empty root", ""],
    ["a list at the root", "- 1\n"],
  ])("refuses a document with %s", (_name, text) => {
    const { doc } = parseYamlDocument(text);
    expect(() => setMapInfoField(doc, {}, 1, "expanded", false)).toThrow(/MapInfos\.yaml cannot be changed/);
  });

  it("writes the entries of a file that said `{}` below it, as blocks", () => {
    const { doc } = parseYamlDocument("--- {}\n");
    setMapInfoField(doc, {}, 3, "expanded", false);
    setMapInfoField(doc, {}, 4, "parent_id", 3);
    const text = stringifyYamlMappingDocument(doc);
    expect(text.split("\n").filter((line) => line.length > 200)).toEqual([]);
    expect(text).toMatch(/^--- *\n3: !ruby\/object:RPG::MapInfo\n {2}expanded: false\n/);
  });
});
