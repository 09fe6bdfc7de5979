import "../../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { checkWatchedFiles } from "../../../foundation/host";
import { modalStack } from "../../../foundation/controls";
import { parseYamlDocument } from "../../../foundation/yaml";
import type { SaveHandler, ScreenHistory } from "../../../foundation/session";
import {
  checkOutsideChange,
  fakeServices,
  project,
  resetProject,
  type OutsideChangeCase,
} from "../../../foundation/testing/fakeProject";
import type { MapEventEditorProps } from "../eventEditor/eventEditorSlot";
import { engineMap, PROJECT } from "../testing/workspaceFixture";
import { MapEditor } from "./MapEditor";

const WAIT = { timeout: 4000 };

beforeEach(() => {
  resetProject();
  vi.spyOn(HTMLCanvasElement.prototype, "getContext").mockReturnValue(null);
  project.files.set("YAML/Map004.yaml", engineMap("vxace"));
  project.files.set("YAML/Map002.yaml", "--- !ruby/object:RPG::Map\nwidth: 5\nheight: 5\nevents: {}\n");
  project.files.set(
    "YAML/MapInfos.yaml",
    "--- \n4: !ruby/object:RPG::MapInfo\n  name: Gatehouse\n  parent_id: 0\n  order: 4\n  expanded: true\n  scroll_x: 0\n  scroll_y: 0\n",
  );
});

afterEach(() => {
  cleanup();
  modalStack.length = 0;
  vi.restoreAllMocks();
});

function mount(mapFiles = ["Map004.yaml"], onEditor?: (props: MapEventEditorProps) => void) {
  const notices: string[] = [];
  const saves: SaveHandler[] = [];
  const histories: (ScreenHistory | null)[] = [];
  const dirty: boolean[] = [];
  render(
    <MapEditor
      projectPath={PROJECT}
      engineType="vxace"
      mapFiles={mapFiles}
      onDirtyChange={(value) => dirty.push(value)}
      onRegisterSave={(save) => saves.push(save)}
      onNotify={(text) => notices.push(text)}
      onRegisterHistory={(history) => histories.push(history)}
      renderEventEditor={onEditor && ((props) => (onEditor(props), null))}
    />,
  );
  return { saves, histories, dirty, notices };
}

async function eventsMode() {
  await screen.findByTestId("map-header", {}, WAIT);
  fireEvent.click(screen.getByTestId("mode-events"));
  return screen.getByTestId("event-list");
}

const rowOf = (id: string) => document.querySelector(`[data-event-id="${id}"]`) as HTMLElement;
const selectedRows = () =>
  [...document.querySelectorAll('[aria-selected="true"][data-event-id]')].map((row) =>
    row.getAttribute("data-event-id"),
  );

describe("MapEditor", () => {
  it("shows the tree, the header and the canvas of the first map, with the MapInfos name", async () => {
    mount(["Map004.yaml", "Map002.yaml"]);
    const header = await screen.findByTestId("map-header", {}, WAIT);
    expect(within(header).getByTestId("map-name")).toHaveValue("Gatehouse");
    expect(within(header).getByText("Events (3)")).toBeInTheDocument();
    expect(screen.getByTestId("map-canvas")).toBeInTheDocument();
    expect(within(screen.getByTestId("map-tree")).getByText("Gatehouse")).toBeInTheDocument();
    fireEvent.click(within(screen.getByTestId("map-tree")).getAllByText("Map002")[0]);
    await screen.findByTestId("no-table-data", {}, WAIT);
    expect(screen.getByText("No map table data found.")).toBeInTheDocument();
  });

  it("lists the events with badges and cells, and selects with Shift and Ctrl in the list's order", async () => {
    mount();
    const list = await eventsMode();
    expect(rowOf("9")).toHaveTextContent("Ref1,1Ref1,1(8, 2)");
    expect(rowOf("4")).toHaveTextContent("EV4Gate(4, 5)");
    fireEvent.click(rowOf("4"));
    fireEvent.click(rowOf("12"), { shiftKey: true });
    expect(selectedRows()).toEqual(["4", "9", "12"]);
    expect(screen.getByTestId("event-selection-bar")).toHaveTextContent("3 selected");
    fireEvent.click(rowOf("9"), { ctrlKey: true });
    expect(selectedRows()).toEqual(["4", "12"]);
    fireEvent.change(within(list).getByRole("searchbox"), { target: { value: "gate" } });
    expect(within(list).getAllByRole("option")).toHaveLength(1);
    fireEvent.change(within(list).getByRole("searchbox"), { target: { value: "zzz" } });
    expect(within(list).getByText("No events found.")).toBeInTheDocument();
  });

  it.each([
    ["a switch to tiles and back", [() => screen.getByTestId("mode-tiles"), () => screen.getByTestId("mode-events")]],
    [
      "the sidebars collapsed and expanded",
      [() => screen.getByTitle("Collapse sidebars"), () => screen.getByTitle("Expand sidebars")],
    ],
  ])("keeps the event list's search text through %s", async (_name, controls) => {
    mount();
    let list = await eventsMode();
    fireEvent.change(within(list).getByRole("searchbox"), { target: { value: "gate" } });
    for (const control of controls) fireEvent.click(control());
    list = screen.getByTestId("event-list");
    expect(within(list).getByRole("searchbox")).toHaveValue("gate");
    expect(within(list).getAllByRole("option")).toHaveLength(1);
  });

  it("holds a new event back until the editor saves it, then it joins the map as one undo step", async () => {
    const { histories, dirty } = mount();
    const list = await eventsMode();
    fireEvent.click(within(list).getByText("New Event"));
    const editor = await screen.findByTestId("event-editor-placeholder");
    expect(editor).toHaveTextContent("Event #13");
    expect(rowOf("13")).toBeNull();
    fireEvent.click(within(editor).getByText("Save"));
    await waitFor(() => expect(rowOf("13")).not.toBeNull());
    expect(selectedRows()).toEqual(["13"]);
    expect(screen.getByTestId("map-unsaved")).toBeInTheDocument();
    expect(dirty.at(-1)).toBe(true);
    act(() => histories.at(-1)!.undo());
    expect(rowOf("13")).toBeNull();
  });

  it("asks before deleting from a row's button and switches modes with Tab", async () => {
    mount();
    await eventsMode();
    project.confirmAnswer = false;
    fireEvent.click(within(rowOf("9")).getByTitle("Delete Event"));
    await waitFor(() => expect(fakeServices.askYesNo).toHaveBeenCalledWith("Delete Event #9 (Ref1,1)?"));
    expect(rowOf("9")).not.toBeNull();
    fireEvent.keyDown(window, { key: "Tab" });
    expect(screen.queryByTestId("event-list")).toBeNull();
    expect(screen.getByTestId("palette-panel")).toBeInTheDocument();
  });

  it("saves a typed name into MapInfos and the map through the registered save", async () => {
    const { saves } = mount();
    const name = await screen.findByTestId("map-name", {}, WAIT);
    fireEvent.change(name, { target: { value: "Gate Hall" } });
    expect(within(screen.getByTestId("map-tree")).getByText("Gate Hall")).toBeInTheDocument();
    let files: unknown;
    await act(async () => {
      files = await saves.at(-1)!();
    });
    expect(files).toEqual(["YAML/Map004.yaml", "YAML/MapInfos.yaml"]);
    expect(parseYamlDocument(project.files.get("YAML/MapInfos.yaml")!).plain).toMatchObject({
      4: { name: "Gate Hall" },
    });
    expect(screen.queryByTestId("map-unsaved")).toBeNull();
  });

  it("shows a fold that could not be written and keeps the tree as the file has it", async () => {
    project.files.set(
      "YAML/MapInfos.yaml",
      project.files.get("YAML/MapInfos.yaml")! +
        "2: !ruby/object:RPG::MapInfo\n  name: Yard\n  parent_id: 4\n  order: 2\n",
    );
    const { notices } = mount(["Map004.yaml", "Map002.yaml"]);
    const tree = await screen.findByTestId("map-tree");
    await within(tree).findByText("Yard", {}, WAIT);
    project.failWrites.add("YAML/MapInfos.yaml");
    fireEvent.click(within(tree).getByTitle("Collapse"));
    await waitFor(() => expect(notices.at(-1)).toMatch(/^MapInfos.yaml was not changed: .*Permission denied/));
    expect(within(tree).getByText("Yard")).toBeInTheDocument();
  });

  it("shows why a map could not be opened", async () => {
    project.files.set("YAML/Map004.yaml", "");
    mount();
    expect(await screen.findByTestId("map-load-failed", {}, WAIT)).toHaveTextContent("Could not open Map004.yaml");
    expect(screen.queryByTestId("map-header")).toBeNull();
  });
});

describe("MapEditor over files another program changed", () => {
  const INFOS = "YAML/MapInfos.yaml";
  const YARD =
    "2: !ruby/object:RPG::MapInfo\n  name: Yard\n  parent_id: 4\n  order: 2\n  expanded: true\n  scroll_x: 0\n  scroll_y: 0\n";
  const renamedOutside = (text: string) => text.replace("name: Gatehouse", "name: Outside Hall");
  const treeRow = (id: number) =>
    within(screen.getByTestId("map-tree"))
      .getAllByRole("treeitem")
      .find((row) => row.dataset.mapId === String(id))!;

  /** The tree of Map004 and Map002 (under it), what the tree shows and the last notice. */
  async function treeScreen() {
    project.files.set(INFOS, project.files.get(INFOS)! + YARD);
    const mounted = mount(["Map004.yaml", "Map002.yaml"]);
    await within(await screen.findByTestId("map-tree", {}, WAIT)).findByText("Yard", {}, WAIT);
    await screen.findByTestId("map-header", {}, WAIT);
    return {
      ...mounted,
      shows: () => screen.getByTestId("map-tree").textContent ?? "",
      said: () => mounted.notices.at(-1) ?? "",
    };
  }

  const cases: OutsideChangeCase[] = [
    {
      name: "a fold in the tree",
      file: INFOS,
      open: async () => {
        const tree = await treeScreen();
        return { ...tree, write: async () => fireEvent.click(within(treeRow(4)).getByTitle("Collapse")) };
      },
      outside: renamedOutside,
      written: (text) =>
        expect(parseYamlDocument(text).plain).toMatchObject({ 4: { name: "Gatehouse", expanded: false } }),
    },
    {
      name: "a map dropped on the root",
      file: INFOS,
      open: async () => {
        const tree = await treeScreen();
        const write = async () => {
          const data = new Map<string, string>();
          const dataTransfer = {
            setData: (k: string, v: string) => data.set(k, v),
            getData: (k: string) => data.get(k) ?? "",
            effectAllowed: "",
            dropEffect: "",
          };
          fireEvent.dragStart(treeRow(2), { dataTransfer });
          const root = screen.getByText("Move to Root");
          fireEvent.dragOver(root, { dataTransfer });
          fireEvent.drop(root, { dataTransfer });
        };
        return { ...tree, write };
      },
      outside: renamedOutside,
      written: (text) =>
        expect(parseYamlDocument(text).plain).toMatchObject({ 2: { parent_id: 0 }, 4: { name: "Gatehouse" } }),
    },
    {
      name: "the map properties",
      file: INFOS,
      open: async () => {
        const tree = await treeScreen();
        const write = async () => {
          fireEvent.click(screen.getByTestId("map-properties-button"));
          const dialog = within(await screen.findByRole("dialog", { name: "Map Properties" }));
          fireEvent.change(dialog.getByLabelText("Map Name"), { target: { value: "Gate Hall" } });
          fireEvent.click(dialog.getByRole("button", { name: "Save Properties" }));
        };
        // The dialog stays open and says why.
        return { ...tree, write, said: () => screen.queryByRole("alert")?.textContent ?? "" };
      },
      outside: renamedOutside,
      written: (text) => expect(parseYamlDocument(text).plain).toMatchObject({ 4: { name: "Gate Hall" } }),
    },
    {
      name: "a name typed in the header, saved",
      file: INFOS,
      open: async () => {
        const tree = await treeScreen();
        fireEvent.change(screen.getByTestId("map-name"), { target: { value: "Gate Hall" } });
        return { ...tree, write: () => act(async () => void (await tree.saves.at(-1)!())) };
      },
      outside: renamedOutside,
      written: (text) => expect(parseYamlDocument(text).plain).toMatchObject({ 4: { name: "Gate Hall" } }),
    },
    {
      name: "an event saved as a template",
      file: "templates/events.json",
      open: async () => {
        let editor: MapEventEditorProps | null = null;
        const { notices } = mount(["Map004.yaml"], (props) => (editor = props));
        await eventsMode();
        fireEvent.doubleClick(rowOf("4"));
        await waitFor(() => expect(editor).not.toBeNull());
        return {
          write: () => act(() => editor!.onSaveAsTemplate("Gate", editor!.event).catch(() => {})),
          // The event reads as a template once the other program's file is shown.
          shows: () => (editor!.isTemplate ? "Outside template of event 4" : ""),
          said: () => notices.at(-1) ?? "",
        };
      },
      outside: () =>
        JSON.stringify({
          tpl_map4_ev4: { id: "tpl_map4_ev4", name: "Outside", mapId: 4, eventId: 4, createdAt: 1, pages: [] },
        }),
      written: (text) => expect(JSON.parse(text).tpl_map4_ev4.name).toBe("Gate"),
    },
  ];

  it.each(cases.flatMap((row) => [[row.name, "no", row] as const, [row.name, "yes", row] as const]))(
    "%s, answered %s",
    async (_name, answer, row) => {
      await checkOutsideChange(row, answer === "yes");
    },
  );

  it("shows a MapInfos.yaml changed outside again when the window regains focus", async () => {
    const tree = await treeScreen();
    project.files.set(INFOS, renamedOutside(project.files.get(INFOS)!));
    await act(() => checkWatchedFiles(PROJECT));
    await waitFor(() => expect(tree.shows()).toContain("Outside Hall"));
    expect(fakeServices.askYesNo).not.toHaveBeenCalled();
  });
});
