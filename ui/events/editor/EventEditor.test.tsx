// The event editor with a fake context: page operations with yes and no answers, conditions,
// graphic, route, size, templates, and the event it hands back on each engine.
import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it as test, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { objectDefaults, type EngineType, type CommandContext } from "../../foundation/model";
import type { MapEvent } from "../../map";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { EventEditor, type EventEditorProps } from "./EventEditor";
import { pickedGraphic } from "./GraphicPanel";
import { resetPageClipboard } from "./pageClipboard";

vi.setConfig({ testTimeout: 20_000 });

beforeEach(() => {
  resetProject();
  resetPageClipboard();
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(900);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const END = { c: 0, i: 0, p: [] };
const page = (trigger: number, extra: Record<string, unknown> = {}) => ({
  condition: { switch1_valid: false, switch1_id: 1 },
  graphic: { tile_id: 0, character_name: "Actor1", character_index: 2, direction: 4, pattern: 1 },
  move_type: 0,
  trigger,
  list: [{ c: 101, i: 0, p: ["", 0, 0, 2] }, { c: 401, i: 0, p: [`page ${trigger}`] }, END],
  ...extra,
});

function mount(event: Partial<MapEvent>, props: Partial<EventEditorProps> = {}, engine: EngineType = "vxace") {
  const onSaveEvent = vi.fn<(event: MapEvent) => void>();
  const context: CommandContext = {
    engineType: engine,
    projectPath: "/games/quest",
    switches: [null, "Door", "Gate"],
    mapFiles: [],
  };
  const full: EventEditorProps = {
    event: { id: 7, name: "Guard", x: 1, y: 2, pages: [page(0)], ...event } as MapEvent,
    context,
    mapId: 3,
    onSaveEvent,
    onClose: vi.fn(),
    ...props,
  };
  render(<EventEditor {...full} />);
  const saved = () => {
    fireEvent.click(screen.getByTestId("event-save"));
    return onSaveEvent.mock.calls.at(-1)![0];
  };
  return { saved, props: full };
}

const pageButtons = () => screen.getAllByRole("tab").filter((tab) => /^Page \d+$/.test(tab.title));
const currentPage = () => pageButtons().findIndex((tab) => tab.getAttribute("aria-selected") === "true") + 1;
const action = (title: string | RegExp) => screen.getByRole("button", { name: title });
const firstLine = () => document.querySelector('[data-line="1"]')?.textContent ?? "";

describe("EventEditor: the event handed back", () => {
  test("the footprint comes from the size marker, an own size stays, and common_event_id is never handed back", () => {
    const marker = { c: 108, i: 0, p: ["@wide: 3,2"] };
    const first = mount({ common_event_id: 4, pages: [{ ...page(0), list: [marker, END] }] });
    expect(screen.getByLabelText("W:")).toHaveValue(3);
    expect(screen.getByLabelText("H:")).toHaveValue(2);
    const event = first.saved();
    expect(event).toMatchObject({ width: 3, height: 2 });
    expect("common_event_id" in event).toBe(false);
    cleanup();
    mount({ width: 4, height: 1, pages: [{ ...page(0), list: [marker, END] }] });
    expect(screen.getByLabelText("W:")).toHaveValue(4);
  });

  test.each([
    ["25", 20],
    ["0", 1],
    ["", 1],
    ["7", 7],
  ])("width typed as %j is stored as %i", (typed, width) => {
    const { saved } = mount({});
    fireEvent.change(screen.getByLabelText("W:"), { target: { value: typed } });
    expect(saved().width).toBe(width);
  });

  test.each<[EngineType, Record<string, unknown>, Record<string, unknown>]>([
    ["vxace", { tile_id: 0, character_name: "", character_index: 0, direction: 2, pattern: 0 }, {}],
    [
      "xp",
      { tile_id: 0, character_name: "", direction: 2, pattern: 0, character_hue: 0, opacity: 255, blend_type: 0 },
      { always_on_top: false },
    ],
  ])(
    "on %s a page without a graphic is saved with a complete one, and the engine's page keys",
    (engine, graphic, pageKeys) => {
      const { graphic: _none, ...bare } = page(0);
      const { saved } = mount({ pages: [bare, { ...page(1), graphic: { character_name: "Hero" } }] }, {}, engine);
      const pages = saved().pages as Record<string, unknown>[];
      expect(pages[0].graphic).toEqual(graphic);
      expect(pages[0]).toMatchObject(pageKeys);
      expect(pages[1].graphic).toEqual({ ...graphic, character_name: "Hero" });
    },
  );

  test("bad input opens with defaults and hands back only what was changed", () => {
    const odd = { id: 7, name: 5, x: 0, y: 0, pages: null };
    const first = mount(odd as unknown as MapEvent);
    expect(pageButtons()).toHaveLength(1);
    expect(screen.getByLabelText("Trigger:")).toHaveValue("0");
    expect(first.saved().pages).toBeNull();
    fireEvent.change(screen.getByLabelText("Trigger:"), { target: { value: "3" } });
    expect(first.saved().pages).toMatchObject([{ trigger: 3, priority_type: 1, list: [END] }]);
    cleanup();

    const strange = { condition: "x", graphic: 12, move_route: "none", list: null, move_type: 3, trigger: "2" };
    const second = mount({ pages: [strange, null] });
    expect(screen.getByTestId("route-preview")).toHaveTextContent("(Empty movement route");
    const pages = second.saved().pages as unknown[];
    expect(pages).toEqual([strange, null]);
    fireEvent.click(within(document.querySelector('[data-condition="switch1_valid"]')!).getByRole("checkbox"));
    expect((second.saved().pages as Record<string, unknown>[])[0].condition).toEqual({
      ...objectDefaults("vxace", "condition"),
      switch1_valid: true,
    });
  });

  test("ids stored as text are shown as the ids they name, and saved as those numbers", () => {
    const { saved } = mount({ pages: [{ ...page(0), condition: { switch1_valid: true, switch1_id: "2" } }] });
    expect(screen.getByTitle(/current: #0002: Gate/)).toBeInTheDocument();
    expect((saved().pages as Record<string, unknown>[])[0].condition).toMatchObject({ switch1_id: 2 });
  });
});

describe("EventEditor: pages", () => {
  test("add appends a default page and shows it; copy and paste give independent copies", () => {
    const { saved } = mount({ pages: [page(0), page(1)] }, { initialPageIndex: 1 });
    expect(currentPage()).toBe(2);
    expect(action("No page copied yet")).toBeDisabled();
    fireEvent.click(action("Copy Page 2"));
    fireEvent.click(action("Add New Page"));
    expect(currentPage()).toBe(3);
    expect(saved().pages).toHaveLength(3);
    expect((saved().pages as Record<string, unknown>[])[2]).toMatchObject({
      trigger: 0,
      priority_type: 1,
      walk_anime: true,
      list: [END],
    });

    fireEvent.click(action("Paste Copied Page into Page 3"));
    fireEvent.change(screen.getByLabelText("Trigger:"), { target: { value: "4" } });
    fireEvent.click(pageButtons()[0]);
    fireEvent.click(action("Paste Copied Page into Page 1"));
    const pages = saved().pages as Record<string, unknown>[];
    expect(pages.map((p) => p.trigger)).toEqual([1, 1, 4]);
    expect(pages[0].list).toEqual(page(1).list);
  });

  test.each([
    ["Reset Page 1 to default", false, [0, 1]],
    ["Reset Page 1 to default", true, [0, 1]],
    ["Delete Page 1", false, [0, 1]],
    ["Delete Page 1", true, [1]],
  ])("%s answered %s", async (title, answer, triggers) => {
    project.confirmAnswer = answer;
    const { saved } = mount({ pages: [page(0, { trigger: 2, move_speed: 5 }), page(1)] });
    await act(async () => fireEvent.click(action(title)));
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(
      title.startsWith("Reset") ? "Reset Page 1 to default settings?" : "Delete Page 1?",
    );
    const pages = saved().pages as Record<string, unknown>[];
    if (title.startsWith("Reset") && answer) expect(pages[0]).toMatchObject({ trigger: 0, move_speed: 3, list: [END] });
    else expect(pages.map((p) => p.trigger)).toEqual(triggers.length === 2 ? [2, 1] : [1]);
  });

  test("deleting the last page shows the one before; deleting the first shows the former second; the only page stays", async () => {
    mount({ pages: [page(0), page(1), page(2)] }, { initialPageIndex: 2 });
    await act(async () => fireEvent.click(action("Delete Page 3")));
    expect(currentPage()).toBe(2);
    fireEvent.click(pageButtons()[0]);
    await act(async () => fireEvent.click(action("Delete Page 1")));
    expect(currentPage()).toBe(1);
    expect(firstLine()).toContain("page 1");
    expect(action("Cannot delete the only page")).toBeDisabled();
  });

  test("find matching commands names an unnamed event by its id and page", () => {
    const onSearchCommandList = vi.fn();
    mount({ name: "", pages: [page(0), page(1)] }, { initialPageIndex: 1, onSearchCommandList });
    fireEvent.click(action("Find events with matching commands across project"));
    expect(onSearchCommandList).toHaveBeenCalledWith({
      name: "EV7 (Page 2)",
      list: page(1).list,
      source: { eventId: 7, pageIndex: 1 },
    });
  });
});

describe("EventEditor: page fields", () => {
  test("conditions: flags enable their values, the badge counts them; XP has no item, actor or priority but Always on Top", () => {
    const { saved } = mount({});
    const switchRow = document.querySelector('[data-condition="switch1_valid"]') as HTMLElement;
    expect(within(switchRow).getByRole("button")).toBeDisabled();
    fireEvent.click(within(switchRow).getByRole("checkbox"));
    fireEvent.click(
      within(document.querySelector('[data-condition="variable_valid"]') as HTMLElement).getByRole("checkbox"),
    );
    expect(screen.getByTitle("2 active")).toBeInTheDocument();
    fireEvent.change(screen.getByDisplayValue("0"), { target: { value: "12" } });
    fireEvent.change(screen.getByLabelText("Priority:"), { target: { value: "0" } });
    const saved1 = (saved().pages as Record<string, unknown>[])[0];
    expect(saved1.condition).toMatchObject({ switch1_valid: true, variable_valid: true, variable_value: 12 });
    expect(saved1.priority_type).toBe(0);
    expect(document.querySelector('[data-condition="item_valid"]')).not.toBeNull();
    cleanup();

    const xp = mount({ pages: [{ ...page(0), always_on_top: false }] }, {}, "xp");
    expect(document.querySelector('[data-condition="item_valid"]')).toBeNull();
    expect(document.querySelector('[data-condition="actor_valid"]')).toBeNull();
    expect(screen.queryByLabelText("Priority:")).toBeNull();
    fireEvent.click(screen.getByLabelText("Always on Top"));
    expect((xp.saved().pages as Record<string, unknown>[])[0].always_on_top).toBe(true);
  });

  // The keys of each engine's RPG::Event::Page::Condition, as the games read them.
  const XP_CONDITION_KEYS = [
    "switch1_valid",
    "switch2_valid",
    "variable_valid",
    "self_switch_valid",
    "switch1_id",
    "switch2_id",
    "variable_id",
    "variable_value",
    "self_switch_ch",
  ];
  const VX_CONDITION_KEYS = [...XP_CONDITION_KEYS, "item_valid", "actor_valid", "item_id", "actor_id"];
  const XP_FLAGS = ["switch1_valid", "switch2_valid", "variable_valid", "self_switch_valid"];
  const conditionCases: [EngineType, string, string[]][] = [
    ...XP_FLAGS.map((flag): [EngineType, string, string[]] => ["xp", flag, XP_CONDITION_KEYS]),
    ...(["vx", "vxace"] as const).flatMap((engine) =>
      [...XP_FLAGS, "item_valid", "actor_valid"].map((flag): [EngineType, string, string[]] => [
        engine,
        flag,
        VX_CONDITION_KEYS,
      ]),
    ),
  ];

  test.each(conditionCases)(
    "%s: %s ticked on a new, a reset and an incomplete page saves the whole condition as shown",
    async (engine, flag, keys) => {
      project.confirmAnswer = true;
      const incomplete = { ...page(0), condition: { [flag]: false, self_switch_ch: null, variable_id: 0 } };
      const { saved } = mount({ pages: [incomplete, page(1)] }, {}, engine);
      const tick = () =>
        fireEvent.click(
          within(document.querySelector(`[data-condition="${flag}"]`) as HTMLElement).getByRole("checkbox"),
        );
      tick();
      fireEvent.click(pageButtons()[1]);
      await act(async () => fireEvent.click(action("Reset Page 2 to default")));
      tick();
      fireEvent.click(action("Add New Page"));
      tick();
      for (const condition of (saved().pages as Record<string, Record<string, unknown>>[]).map((p) => p.condition)) {
        expect(Object.keys(condition).sort()).toEqual([...keys].sort());
        for (const key of keys.filter((k) => k.endsWith("_valid"))) expect(condition[key]).toBe(key === flag);
        for (const key of keys.filter((k) => k.endsWith("_id"))) expect(condition[key]).toBe(1);
        expect([condition.variable_value, condition.self_switch_ch]).toEqual([0, "A"]);
      }
    },
  );

  test("graphic: the name and pose are shown; a pick keeps the other keys and gives XP no character index", () => {
    mount({});
    expect(screen.getByTestId("event-graphic-name")).toHaveTextContent("Actor1 #2");
    expect(screen.getByText("Left (4)")).toBeInTheDocument();
    const pose = { characterIndex: 5, direction: 8, pattern: 2 };
    expect(pickedGraphic({ tile_id: 3, character_name: "A", character_hue: 40 }, "B", pose, "vxace")).toEqual({
      character_name: "B",
      character_index: 5,
      direction: 8,
      pattern: 2,
    });
    expect(pickedGraphic({ character_hue: 40 }, "B", pose, "xp")).toEqual({
      character_name: "B",
      direction: 8,
      pattern: 2,
    });
    expect(pickedGraphic({ direction: 6 }, "C", {}, "vx")).toEqual({
      character_name: "C",
      character_index: 0,
      direction: 6,
      pattern: 1,
    });
  });

  test("movement: a custom route is edited in the route editor and saved with the page", () => {
    const { saved } = mount({});
    fireEvent.change(screen.getByLabelText("Type:"), { target: { value: "3" } });
    fireEvent.click(action("Route..."));
    const editor = screen.getAllByRole("dialog").at(-1)!;
    fireEvent.click(within(editor).getByRole("tab", { name: "Turning" }));
    fireEvent.click(within(within(editor).getByRole("tabpanel")).getByRole("button", { name: "Turn Down" }));
    fireEvent.click(within(editor).getByRole("button", { name: "OK" }));
    expect(screen.getByTestId("route-preview")).toHaveTextContent("1. Turn Down");
    const route = (saved().pages as Record<string, unknown>[])[0].move_route;
    expect(route).toEqual({
      repeat: true,
      skippable: false,
      wait: false,
      list: [
        { code: 16, parameters: [] },
        { code: 0, parameters: [] },
      ],
    });
  });

  const XP_SPEEDS = ["1: Slowest", "2: Slower", "3: Slow", "4: Fast", "5: Faster", "6: Fastest"];
  const XP_FREQUENCIES = ["1: Lowest", "2: Lower", "3: Low", "4: High", "5: Higher", "6: Highest"];
  const VX_SPEEDS = ["1: x8 Slower", "2: x4 Slower", "3: x2 Slower", "4: Normal", "5: x2 Faster", "6: x4 Faster"];
  const VX_FREQUENCIES = ["1: Lowest", "2: Lower", "3: Normal", "4: Higher", "5: Highest"];
  test.each<[EngineType, string[], string[]]>([
    ["xp", XP_SPEEDS, XP_FREQUENCIES],
    ["vx", VX_SPEEDS, VX_FREQUENCIES],
    ["vxace", VX_SPEEDS, VX_FREQUENCIES],
  ])(
    "movement on %s: the engine's own speeds and frequencies, the highest saved as chosen",
    (engine, speeds, frequencies) => {
      const { saved } = mount({}, {}, engine);
      const labels = (label: string) =>
        [...(screen.getByLabelText(label) as HTMLSelectElement).options].map((option) => option.textContent);
      expect(labels("Speed:")).toEqual(speeds);
      expect(labels("Frequency:")).toEqual(frequencies);
      fireEvent.change(screen.getByLabelText("Frequency:"), { target: { value: String(frequencies.length) } });
      expect((saved().pages as Record<string, unknown>[])[0].move_frequency).toBe(frequencies.length);
    },
  );

  test("the command list edits the shown page's list", () => {
    const { saved } = mount({ pages: [page(0), page(1)] }, { initialPageIndex: 1 });
    const line = document.querySelector('[data-line="0"]') as HTMLElement;
    fireEvent.mouseEnter(line);
    fireEvent.click(within(line).getByRole("button", { name: "Delete Command" }));
    const pages = saved().pages as Record<string, unknown>[];
    expect(pages[1].list).toEqual([END]);
    expect(pages[0].list).toEqual(page(0).list);
  });
});

describe("EventEditor: templates", () => {
  test("saving as a template asks a name, then marks the event; a failed write leaves it no template", async () => {
    const onSaveAsTemplate = vi.fn(async () => {});
    mount({ name: "" }, { onSaveAsTemplate });
    fireEvent.click(action("Save as Template"));
    const box = screen.getByLabelText("Template Name:");
    expect(box).toHaveValue("Map3_EV7");
    fireEvent.change(box, { target: { value: "  " } });
    await act(async () => fireEvent.keyDown(box, { key: "Enter" }));
    expect(onSaveAsTemplate).toHaveBeenCalledWith("EV7", expect.objectContaining({ id: 7 }));
    expect(action("Saved as template (Click to update)")).toBeInTheDocument();
    cleanup();

    vi.spyOn(console, "error").mockImplementation(() => {});
    mount({}, { onSaveAsTemplate: () => Promise.reject("disk full") });
    fireEvent.click(action("Save as Template"));
    const dialog = screen.getByRole("dialog", { name: "Save as Event Template" });
    await act(async () => fireEvent.click(within(dialog).getByRole("button", { name: "Save" })));
    expect(action("Save as Template")).toBeInTheDocument();
  });

  test("removing a template without instances asks nothing; with instances the chosen action goes to the workspace", async () => {
    const onRemoveTemplate = vi.fn(async () => {});
    mount({}, { isTemplate: true, onRemoveTemplate });
    await act(async () => fireEvent.click(action("Saved as template (Click to update)")));
    expect(onRemoveTemplate).toHaveBeenCalledWith(3, 7, "detach", []);
    expect(action("Save as Template")).toBeInTheDocument();
    cleanup();

    project.files.set("YAML/Map005.yaml", "events:\n  2: {id: 2, name: 'Ref3,7', x: 0, y: 0, pages: []}\n");
    const context: CommandContext = { engineType: "vxace", projectPath: "/games/quest", mapFiles: ["Map005.yaml"] };
    mount({}, { isTemplate: true, onRemoveTemplate, context });
    await act(async () => fireEvent.click(action("Saved as template (Click to update)")));
    const dialog = await screen.findByRole("dialog", { name: "Remove Event Template" });
    expect(dialog).toHaveTextContent("There is 1 instance linked to this template across your maps:");
    expect(dialog).toHaveTextContent("Map 5, EV2");
    fireEvent.click(within(dialog).getByLabelText(/Delete All Linked Instances/));
    await act(async () =>
      fireEvent.click(within(dialog).getByRole("button", { name: "Delete Instances & Remove Template" })),
    );
    expect(onRemoveTemplate).toHaveBeenLastCalledWith(3, 7, "delete", [
      { mapFile: "Map005.yaml", mapId: 5, eventId: 2, eventName: "Ref3,7" },
    ]);
    await waitFor(() => expect(screen.queryByRole("dialog", { name: "Remove Event Template" })).toBeNull());
    expect(action("Save as Template")).toBeInTheDocument();
  });
});

describe("EventEditor: pasted pages written into the map", () => {
  const CONDITION = `      condition: !ruby/object:RPG::Event::Page::Condition
${Object.entries(objectDefaults("vxace", "condition"))
  .map(([key, value]) => `        ${key}: ${value}\n`)
  .join("")}`;
  const MAP = `--- !ruby/object:RPG::Map
events:
  1: !ruby/object:RPG::Event
    id: 1
    name: Rain
    pages:
    - !ruby/object:RPG::Event::Page
${CONDITION}      graphic: !ruby/object:RPG::Event::Page::Graphic
        tile_id: 0
        character_name: ''
        character_index: 0
        direction: 2
        pattern: 0
      list:
      - !ruby/object:RPG::EventCommand
        c: 236
        i: 0
        p:
        - !ruby/symbol rain
        - 5
        - 60
        - false
      - !ruby/object:RPG::EventCommand
        c: 250
        i: 0
        p:
        - !ruby/object:RPG::SE
          name: Rain
          pitch: 100
          volume: 80
      - !ruby/object:RPG::EventCommand
        c: 108
        i: 0
        p:
        - !binary gqCCog==
      - !ruby/object:RPG::EventCommand
        c: 0
        i: 0
        p: []
      trigger: 0
    - !ruby/object:RPG::Event::Page
${CONDITION}      graphic: !ruby/object:RPG::Event::Page::Graphic
        tile_id: 0
        character_name: ''
        character_index: 0
        direction: 2
        pattern: 0
      list:
      - !ruby/object:RPG::EventCommand
        c: 0
        i: 0
        p: []
      trigger: 1
    x: 0
    y: 0
  2: !ruby/object:RPG::Event
    id: 2
    name: Other
    pages:
    - !ruby/object:RPG::Event::Page
${CONDITION}      graphic: !ruby/object:RPG::Event::Page::Graphic
        tile_id: 0
        character_name: ''
        character_index: 0
        direction: 2
        pattern: 0
      list:
      - !ruby/object:RPG::EventCommand
        c: 0
        i: 0
        p: []
      trigger: 0
    x: 1
    y: 0
`;

  test("within the event the page keeps its nodes; into another event it takes its tags from the table", async () => {
    const { parseYamlDocument, stringifyYamlMappingDocument } = await import("../../foundation/yaml");
    const { putEventInDocument } = await import("../../map");
    const { tagsByPath, tagsUnder } = await import("../../foundation/testing/yamlTags");
    const { doc, plain } = parseYamlDocument(MAP);
    const events = (plain as { events: Record<string, MapEvent> }).events;

    const first = mount(events["1"]);
    fireEvent.click(action("Copy Page 1"));
    fireEvent.click(pageButtons()[1]);
    fireEvent.click(action("Paste Copied Page into Page 2"));
    putEventInDocument(doc, first.saved(), { engine: "vxace" });
    cleanup();

    const second = mount(events["2"]);
    fireEvent.click(action("Paste Copied Page into Page 1"));
    putEventInDocument(doc, second.saved(), { engine: "vxace" });

    // The page's own nodes keep even bytes that are no text (a comment in another encoding).
    const tags = tagsByPath(stringifyYamlMappingDocument(doc));
    const own =
      "Event::Page Event::Page::Condition Event::Page::Graphic EventCommand sym EventCommand SE EventCommand !binary EventCommand";
    expect(tagsUnder(tags, "events.1.pages.0")).toBe(own);
    expect(tagsUnder(tags, "events.1.pages.1")).toBe(own);
    for (const [path, tag] of [
      ["", "Event::Page"],
      [".graphic", "Event::Page::Graphic"],
      [".list.0.p.0", "sym"],
      [".list.1.p.0", "SE"],
      [".list.3", "EventCommand"],
      [".condition", "Event::Page::Condition"],
    ]) {
      expect(tags[`events.2.pages.0${path}`]).toBe(tag);
    }
  });
});
