import { afterEach, beforeEach, describe, expect, it as test, vi } from "vitest";
import { parseYamlDocument } from "../../foundation/yaml";
import { installFakeBridge, removeFakeBridge } from "../../foundation/testing/fakeBridge";
import { hostAnswerOf, hostEntryOf, taggedEntryOf } from "../../foundation/testing/taggedValues";
import { answersOfText, contentOfAnswer } from "../../foundation/host/values/valueAnswers";
import { TEMPLATE_COPIES_DIGEST, type FoundCopy } from "./instanceScan";
import type { MapEvents } from "../mapEvents/eventTypes";
import { placeTemplate, removeTemplate, saveEventAsTemplate } from "./templateActions";
import { findTemplateInstances, unlinkTemplateInstances } from "./templateInstances";
import {
  deleteTemplatesBySource,
  loadTemplates,
  saveTemplate,
  TEMPLATES_PATH,
  type EventTemplate,
} from "./templatesFile";

// A project folder in memory behind the fake host bridge.
let files: Map<string, string>;
let unreadable: Set<string>;
let writes: string[];

beforeEach(() => {
  files = new Map();
  unreadable = new Set();
  writes = [];
  const read = (path: string) => {
    if (unreadable.has(path)) throw `Failed to read /p/${path}: Permission denied (os error 13)`;
    const text = files.get(path);
    if (text === undefined) throw `File does not exist: /p/${path}`;
    return text;
  };
  installFakeBridge((cmd, args) => {
    const path = String(args?.relativePath);
    if (cmd === "read_project_file") return read(path);
    if (cmd === "read_project_values") {
      return (args?.relativePaths as string[]).map((relative) => {
        try {
          return hostEntryOf(read(relative), args ?? {});
        } catch (error) {
          return { unreadable: String(error) };
        }
      });
    }
    if (cmd === "write_project_file") {
      files.set(path, String(args?.content));
      writes.push(path);
      return null;
    }
    throw `unexpected ${cmd}`;
  });
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});

afterEach(() => {
  removeFakeBridge();
  vi.restoreAllMocks();
});

const template = (mapId: number, eventId: number, extra: Partial<EventTemplate> = {}): EventTemplate => ({
  id: `tpl_map${mapId}_ev${eventId}`,
  name: `T${eventId}`,
  mapId,
  eventId,
  createdAt: 1,
  pages: [],
  ...extra,
});

const stored = () => JSON.parse(files.get(TEMPLATES_PATH)!) as Record<string, EventTemplate>;

describe("the templates file", () => {
  test.each([
    { name: "a missing file", text: undefined, kept: [] },
    { name: "a blank file", text: "  \n", kept: [] },
    { name: "a JSON list", text: "[1, 2]", kept: [] },
    { name: "an object of templates", text: JSON.stringify({ tpl_map1_ev1: template(1, 1) }), kept: ["tpl_map1_ev1"] },
  ])("saving into $name writes an object with the template", async ({ text, kept }) => {
    if (text !== undefined) files.set(TEMPLATES_PATH, text);
    const written = await saveTemplate("/p", template(3, 12));
    expect(Object.keys(stored())).toEqual([...kept, "tpl_map3_ev12"]);
    expect(written).toEqual(stored());
    expect(stored().tpl_map3_ev12.updatedAt).toEqual(expect.any(Number));
    expect(files.get(TEMPLATES_PATH)).toMatch(/^\{\n {2}"/);
  });

  test.each([
    {
      name: "truncated JSON",
      text: '{"tpl_map1_ev1": {"id": "tpl_map1_ev1", "name": "Gate", "pag',
      error: /is not valid JSON/,
    },
    { name: "JSON that holds no object", text: '"text"', error: /does not hold an object/ },
    {
      name: "a file that cannot be read",
      text: "{}",
      error: /^Could not read templates\/events\.json: .*os error 13/,
      unreadable: true,
    },
  ])(
    "$name is left byte for byte as it was, and the write rejects with the reason",
    async ({ text, error, unreadable: locked }) => {
      files.set(TEMPLATES_PATH, text);
      if (locked) unreadable.add(TEMPLATES_PATH);
      await expect(saveEventAsTemplate("/p", 1, { id: 2, x: 0, y: 0, pages: [] }, "Gate", "vxace")).rejects.toMatch(
        error,
      );
      await expect(deleteTemplatesBySource("/p", 1, 1)).rejects.toMatch(error);
      expect(files.get(TEMPLATES_PATH)).toBe(text);
      expect(writes).toEqual([]);
      expect(await loadTemplates("/p")).toEqual({});
    },
  );

  test("removing by source writes only when a template was removed", async () => {
    files.set(
      TEMPLATES_PATH,
      JSON.stringify({
        a: template(1, 1, { id: "a" }),
        b: template(1, 1, { id: "b" }),
        c: template(2, 1, { id: "c" }),
      }),
    );
    await deleteTemplatesBySource("/p", 5, 5);
    expect(writes).toEqual([]);
    expect(Object.keys(await deleteTemplatesBySource("/p", 1, 1))).toEqual(["c"]);
    expect(Object.keys(stored())).toEqual(["c"]);
  });
});

// ---------------------------------------------------------------- instances

const end = "          - c: 0\n            i: 0\n            p: []\n";
const commentLine = (text: string) =>
  `          - c: 108\n            i: 0\n            p:\n              - "${text}"\n`;
const event = (id: number, name: string, comments: string[] = [], x = 1) =>
  `  ${id}: !ruby/object:RPG::Event\n    id: ${id}\n    name: ${name}\n    x: ${x}\n    y: 1\n    pages:\n      - !ruby/object:RPG::Event::Page\n        list:\n${comments.map(commentLine).join("")}${end}`;
const mapText = (...events: string[]) =>
  `--- !ruby/object:RPG::Map\nwidth: 20\nheight: 15\nevents:\n${events.join("")}`;

describe("instances of a template", () => {
  beforeEach(() => {
    files.set(
      "YAML/Map001.yaml",
      mapText(
        event(7, "Ref3,12"),
        event(8, "Chest", ["@template: 3,12", "keep me"]),
        event(9, "Other", ["@template: 3,1"]),
      ),
    );
    // A wide instance (master 4) with its ghost, and an instance of template (3, 1).
    files.set(
      "YAML/Map002.yaml",
      mapText(
        event(4, "Gate", ["@wide: 2,1", "@template:3 , 12"]),
        event(5, "Gate_ghost_1_0", ["@wide_ghost: master=4, offset=1,0", "@template: 3,12"], 2),
        event(6, "Ref3,1"),
      ),
    );
    files.set("YAML/Map003.yaml", mapText(event(2, "Ref3,1")));
    unreadable.add("YAML/Map009.yaml");
    files.set(TEMPLATES_PATH, JSON.stringify({ tpl_map3_ev12: template(3, 12), tpl_map3_ev1: template(3, 1) }));
  });

  const maps = ["Map001.yaml", "Map002.yaml", "Map003.yaml", "Map009.yaml"];

  test("are found by marker or Ref name; an event id must end as a whole number; ghosts are no instances", async () => {
    expect(await findTemplateInstances("/p", maps, 3, 12)).toEqual([
      { mapFile: "Map001.yaml", mapId: 1, eventId: 7, eventName: "Ref3,12" },
      { mapFile: "Map001.yaml", mapId: 1, eventId: 8, eventName: "Chest" },
      { mapFile: "Map002.yaml", mapId: 2, eventId: 4, eventName: "Gate" },
    ]);
    expect((await findTemplateInstances("/p", maps, 3, 1)).map((i) => `${i.mapFile}:${i.eventId}`)).toEqual([
      "Map001.yaml:9",
      "Map002.yaml:6",
      "Map003.yaml:2",
    ]);
    expect(console.warn).toHaveBeenCalledWith(
      "Could not inspect map Map009.yaml for template instances:",
      expect.anything(),
    );
    expect(await findTemplateInstances(undefined, maps, 3, 12)).toEqual([]);
  });

  test.each([
    {
      name: "events before other keys, a text key and a comment naming the template",
      text: `--- !ruby/object:RPG::Map\nevents:\n  # Ref3,12 stands below\n  '7': !ruby/object:RPG::Event\n    name: Ref3,12\n${event(8, "Chest", ["@template: 3,12"])}width: 20\n`,
      found: [7, 8],
    },
    {
      name: "a mention outside the events",
      text: `${mapText(event(7, "Ref3,12"))}note: "@template: 3,12"\n`,
      found: [7],
    },
    {
      name: "events written in flow style",
      text: "events: { 7: { name: 'Ref3,12' }, 8: { name: Chest, pages: [{ list: [{ c: 108, p: ['@template: 3,12'] }] }] } }\n",
      found: [7, 8],
    },
    { name: "no mention at all", text: mapText(event(7, "Ref3,1")), found: [] },
    {
      name: "a marker whose spaces are escapes",
      text: `events:\n  8: {name: Chest, pages: [{list: [{c: 108, p: ["@template:\\n3 ,\\t12"]}]}]}\n`,
      found: [8],
    },
  ])("are found in $name as a whole parse finds them", async ({ text, found }) => {
    files.set("YAML/Map005.yaml", text);
    const instances = await findTemplateInstances("/p", ["Map005.yaml"], 3, 12);
    expect(instances.map((i) => i.eventId)).toEqual(found);
    expect(console.warn).not.toHaveBeenCalled();
    // The reading workers, from the host's answer, without parsing a file that never names it.
    const job = {
      projectPath: "/p",
      relativePaths: ["YAML/Map005.yaml"],
      leaveOut: ["data"],
      digest: "",
      args: { mapId: 3, eventId: 12 },
    };
    const [answer] = answersOfText(hostAnswerOf([taggedEntryOf(text, ["data"])]), job, TEMPLATE_COPIES_DIGEST);
    expect((contentOfAnswer(answer) as FoundCopy[]).map((copy) => copy.eventId)).toEqual(found);
  });

  test("a file whose entry naming the template does not parse is warned about and skipped; other entries are not read", async () => {
    files.set("YAML/Map005.yaml", mapText(event(7, "Ref3,12"), "  8: [Ref3,12\n"));
    files.set("YAML/Map006.yaml", mapText(event(7, "Ref3,12"), "  8: [unclosed\n"));
    expect((await findTemplateInstances("/p", ["Map005.yaml", "Map006.yaml"], 3, 12)).map((i) => i.mapFile)).toEqual([
      "Map006.yaml",
    ]);
    expect(console.warn).toHaveBeenCalledTimes(1);
    expect(console.warn).toHaveBeenCalledWith(
      "Could not inspect map Map005.yaml for template instances:",
      expect.anything(),
    );
  });

  test("the open map counts as it stands, saved or not", async () => {
    const open = { file: "Map001.yaml", events: { 3: { id: 3, name: "Ref3,12", pages: [] } } };
    expect(
      (await findTemplateInstances("/p", maps, 3, 12, open)).map((i) => `${i.mapFile}:${i.eventId}:${i.eventName}`),
    ).toEqual(["Map001.yaml:3:Ref3,12", "Map002.yaml:4:Gate"]);
  });

  test("detaching renames Ref names, keeps other names and drops every template marker, the ghost's too", async () => {
    const instances = await findTemplateInstances("/p", maps, 3, 12);
    const result = await unlinkTemplateInstances("/p", instances, "detach", 3, 12, { engine: "vx" });
    expect(result).toEqual({ affectedMapFiles: ["Map001.yaml", "Map002.yaml"], errors: [] });
    expect(files.get("YAML/Map001.yaml")).toBe(
      mapText(event(7, "EV007"), event(8, "Chest", ["keep me"]), event(9, "Other", ["@template: 3,1"])),
    );
    expect(files.get("YAML/Map002.yaml")).toBe(
      mapText(
        event(4, "Gate", ["@wide: 2,1"]),
        event(5, "Gate_ghost_1_0", ["@wide_ghost: master=4, offset=1,0"], 2),
        event(6, "Ref3,1"),
      ),
    );
    expect(Object.keys(stored())).toEqual(["tpl_map3_ev1"]);
  });

  test("deleting removes the instances with their ghosts: no ghost marker names them any more", async () => {
    const instances = await findTemplateInstances("/p", maps, 3, 12);
    await unlinkTemplateInstances("/p", instances, "delete", 3, 12, { engine: "vx" });
    expect(files.get("YAML/Map001.yaml")).toBe(mapText(event(9, "Other", ["@template: 3,1"])));
    expect(files.get("YAML/Map002.yaml")).toBe(mapText(event(6, "Ref3,1")));
    expect(files.get("YAML/Map002.yaml")).not.toContain("master=4");
  });

  test("a file that fails is reported and the templates stay, so nothing stays linked to a template that is gone", async () => {
    const instances = [
      ...(await findTemplateInstances("/p", maps, 3, 12)),
      { mapFile: "Map009.yaml", mapId: 9, eventId: 1, eventName: "x" },
    ];
    const result = await unlinkTemplateInstances("/p", instances, "delete", 3, 12, { engine: "vx" });
    expect(result.affectedMapFiles).toEqual(["Map001.yaml", "Map002.yaml"]);
    expect(result.errors).toEqual([expect.stringMatching(/^Map009\.yaml: .*os error 13/)]);
    expect(Object.keys(stored())).toEqual(["tpl_map3_ev12", "tpl_map3_ev1"]);
  });

  test("removing a template from the editor saves the map first and stops when that fails", async () => {
    const before = new Map(files);
    const request = {
      projectPath: "/p",
      engine: "vx" as const,
      templates: stored(),
      mapId: 3,
      eventId: 12,
      mapFiles: maps,
      currentMapFile: "Map001.yaml",
    };
    await expect(removeTemplate({ ...request, saveCurrentMap: () => Promise.reject("disk full") })).rejects.toMatch(
      /disk full/,
    );
    expect(files).toEqual(before);

    const reload = vi.fn(() => Promise.resolve());
    const left = await removeTemplate({
      ...request,
      mode: "delete",
      saveCurrentMap: () => Promise.resolve(),
      reloadCurrentMap: reload,
    });
    expect(Object.keys(left)).toEqual(["tpl_map3_ev1"]);
    expect(reload).toHaveBeenCalledTimes(1);
    expect(files.get("YAML/Map001.yaml")).not.toContain("Ref3,12");

    // No instances left: only the template file changes.
    const none = await removeTemplate({
      ...request,
      templates: stored(),
      mapId: 3,
      eventId: 1,
      mapFiles: [],
      reloadCurrentMap: reload,
    });
    expect(none).toEqual({});
    expect(reload).toHaveBeenCalledTimes(1);
  });
});

describe("placing a template", () => {
  const state = (events: MapEvents = {}) => ({
    doc: parseYamlDocument(mapText(event(3, "A"))).doc,
    events,
    ghostMap: { 3: [40] },
    map: { width: 20, height: 15 },
  });

  test("a template without pages gives one default page with the default route and the marker", () => {
    const placed = placeTemplate(template(3, 12), { x: 5, y: 6 }, state(), "xp");
    expect(placed).toMatchObject({ id: 41, name: "Ref3,12", x: 5, y: 6, width: 1, height: 1 });
    const page = (placed.pages as Array<Record<string, unknown>>)[0];
    expect(page.list).toEqual([
      { i: 0, c: 108, p: ["@template: 3,12"] },
      { i: 0, c: 0, p: [] },
    ]);
    expect(page).toMatchObject({
      always_on_top: false,
      move_route: { repeat: true, list: [{ code: 0, parameters: [] }] },
      graphic: { opacity: 255 },
    });
  });

  test("the template's pages are copied with the marker first; a wide instance keeps its size within the map", () => {
    const pages = [
      {
        list: [
          { i: 0, c: 108, p: ["@wide: 3,2"] },
          { i: 0, c: 101, p: ["Hi"] },
        ],
      },
      { list: [] },
    ];
    const source = template(3, 12, { pages });
    const placed = placeTemplate(source, { x: 18, y: 0 }, state(), "vx");
    expect((placed.pages as Array<{ list: unknown[] }>)[0].list.slice(0, 2)).toEqual([
      { i: 0, c: 108, p: ["@template: 3,12"] },
      { i: 0, c: 108, p: ["@wide: 3,2"] },
    ]);
    expect([placed.x, placed.y, placed.width, placed.height]).toEqual([17, 0, 3, 2]);
    expect(source.pages[0].list).toHaveLength(2);
  });
});
