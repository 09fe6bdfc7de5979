import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import type { EngineType } from "../../foundation/model";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { forgetSearchSource } from "../indexing/searchSourceCache";
import { chooseReplacement } from "../testing/replacementSteps";
import { cmd, end, event, events, page } from "../testing/tinyIndex";
import {
  commonEventsText,
  fileText,
  mapFileText,
  writeCommonEvents,
  writeMap,
  writesOf,
} from "../testing/replaceProject";
import { GlobalSearchDialog, type GlobalSearchDialogProps } from "./GlobalSearchDialog";
import type { GlobalSearchFilter } from "./searchFilter";

const WAIT = { timeout: 4000 };

beforeEach(() => {
  resetProject();
  forgetSearchSource();
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function writeProject(engine: EngineType = "vxace") {
  project.files.set("YAML/System.yaml", "switches:\n- \n- Door\n- Lever\n- ''\n- Boss 12\nvariables:\n- \n- Steps\n");
  project.files.set("YAML/MapInfos.yaml", "1: {name: Town}\n2: {name: Cave}\n");
  writeMap(engine, 1, {
    events: events(
      event(
        1,
        [
          page({
            condition: { switch1_valid: true, switch1_id: 1 },
            list: [cmd(121, [1, 1, 0]), cmd(355, ["old"]), end()],
          }),
        ],
        { name: "Guard", x: 3, y: 4 },
      ),
    ),
  });
  writeMap(engine, 2, {
    events: events(
      event(1, [page({ list: [cmd(355, ["old"]), cmd(231, [1, "Sign", 0, 0, 0, 0, 100, 100, 255, 0]), end()] })]),
    ),
  });
  writeCommonEvents(engine, [{ id: 1, name: "Heal", trigger: 0, switch_id: 1, list: [cmd(355, ["old"]), end()] }]);
}

type Props = Partial<GlobalSearchDialogProps>;

function mount(props: Props = {}) {
  const all: GlobalSearchDialogProps = {
    isOpen: true,
    onClose: vi.fn(),
    projectPath: "/project",
    mapFiles: ["Map001.yaml", "Map002.yaml"],
    engineType: "vxace",
    initialFilter: null,
    onNavigate: vi.fn(),
    onSaveBeforeReplace: vi.fn(async () => true),
    onFilesReplaced: vi.fn(async () => {}),
    ...props,
  };
  const view = render(<GlobalSearchDialog {...all} />);
  return { props: all, rerender: (more: Props) => view.rerender(<GlobalSearchDialog {...all} {...more} />) };
}

const results = () => screen.queryAllByTestId("search-result");
const resultIds = () => results().map((row) => row.getAttribute("data-result-id"));
const tab = (name: string) => fireEvent.click(screen.getByTestId(`search-tab-${name}`));

async function loaded() {
  await waitFor(() => expect(screen.queryByText("Loading project data...")).toBeNull(), WAIT);
}

describe("the switches and variables tabs", () => {
  it("list at least 20 ids, filter by name or id, and show the selected one's usages", async () => {
    writeProject();
    mount();
    await loaded();
    const list = screen.getByTestId("switches-list");
    expect(within(list).getAllByRole("option")).toHaveLength(20);
    expect(within(list).getByText("Switch #7")).toBeInTheDocument();
    await waitFor(() => expect(resultIds()).toEqual(["map_1_ev_1_p_0_cond1", "map_1_ev_1_p_0_cmd_0", "ce_1_cond"]));
    expect(screen.getByTestId("results-title")).toHaveTextContent("Switch #1: Door");
    expect(screen.getByTestId("results-count")).toHaveTextContent(
      "Found 3 occurrences across 1 maps and 1 common events",
    );
    fireEvent.change(screen.getByTestId("switches-query"), { target: { value: "12" } });
    expect(
      within(list)
        .getAllByRole("option")
        .map((row) => row.textContent),
    ).toEqual(["#0004Boss 12", "#0012Switch #12"]);
    // The selection follows the list.
    expect(within(list).getAllByRole("option")[0]).toHaveAttribute("aria-selected", "true");
  });

  it("select the first listed variable when the one asked for is filtered away", async () => {
    writeProject();
    const { rerender } = mount();
    await loaded();
    tab("variables");
    fireEvent.change(screen.getByTestId("variables-query"), { target: { value: "1" } });
    rerender({ initialFilter: { tab: "variables", targetId: 8 } });
    await waitFor(() => expect(screen.getByTestId("results-title")).toHaveTextContent("Variable #1: Steps"));
  });
});

describe("while the index loads", () => {
  it("shows the loading state only: no count, no list and no selection made from an empty list", async () => {
    writeProject();
    project.files.set("YAML/System.yaml", `switches:\n- \n${"- Named\n".repeat(29)}- Gate\n`);
    const read = fakeServices.readProjectValues.getMockImplementation()!;
    let open = () => {};
    const held = new Promise<void>((resolve) => (open = resolve));
    fakeServices.readProjectValues.mockImplementation(async (path, relativePaths, leaveOut) => {
      await held;
      return read(path, relativePaths, leaveOut);
    });
    try {
      mount({ initialFilter: { tab: "switches", targetId: 30 } });
      expect(await screen.findAllByTestId("search-loading")).toHaveLength(2);
      expect(screen.queryByTestId("results-count")).toBeNull();
      expect(screen.queryByTestId("switches-list")).toBeNull();
      expect(screen.getByTestId("results-title")).toHaveTextContent(/^$/);
      open();
      await loaded();
      expect(screen.getByTestId("results-title")).toHaveTextContent("Switch #30: Gate");
      expect(screen.getByTestId("results-count")).toHaveTextContent("Found 0 occurrences");
      expect(screen.getByText("All Switches (30)")).toBeInTheDocument();
    } finally {
      fakeServices.readProjectValues.mockImplementation(read);
    }
  });
});

describe("after the page saves a file", () => {
  const SYSTEM = "switches:\n- \n- Gate\n- Lever\n- ''\n- Boss 12\nvariables:\n- \n- Steps\n";
  const secondMap = (engine: EngineType) =>
    mapFileText(engine, {
      events: events(
        event(1, [page({ list: [cmd(355, ["old"]), end()] })]),
        event(2, [page({ list: [cmd(355, ["saved"]), end()] })], { name: "Added" }),
      ),
    });
  const commonEvents = (engine: EngineType) =>
    commonEventsText(engine, [
      { id: 1, name: "Heal", trigger: 0, switch_id: 1, list: [cmd(355, ["old"]), end()] },
      { id: 2, name: "Added", trigger: 0, switch_id: 0, list: [cmd(355, ["saved"]), end()] },
    ]);
  const scriptResults = async () => {
    tab("commands");
    fireEvent.click(await screen.findByTestId("search-command-picker"));
    fireEvent.click(screen.getByRole("option", { name: /\[355\]/ }));
  };

  // Each file the index reads, saved with a new value, and where the next search shows it.
  const SAVES: [string, string, (engine: EngineType) => string, () => Promise<void>][] = [
    [
      "a map",
      "YAML/Map002.yaml",
      secondMap,
      async () => {
        await scriptResults();
        await waitFor(() => expect(resultIds()).toContain("map_2_ev_2_p_0_cmd_0"));
      },
    ],
    [
      "the common events",
      "YAML/CommonEvents.yaml",
      commonEvents,
      async () => {
        await scriptResults();
        await waitFor(() => expect(resultIds()).toContain("ce_2_cmd_0"));
      },
    ],
    [
      "System.yaml",
      "YAML/System.yaml",
      () => SYSTEM,
      async () => expect(screen.getByTestId("results-title")).toHaveTextContent("Switch #1: Gate"),
    ],
    [
      "MapInfos.yaml",
      "YAML/MapInfos.yaml",
      () => "1: {name: Harbor}\n2: {name: Cave}\n",
      async () => expect(screen.getByTestId("search-results")).toHaveTextContent("Harbor"),
    ],
  ];

  describe.each<EngineType>(["xp", "vx", "vxace"])("on %s", (engine) => {
    it.each(SAVES)("finds what a save of %s wrote at the next search", async (_, file, text, shows) => {
      writeProject(engine);
      const { rerender } = mount({ engineType: engine });
      await loaded();
      rerender({ isOpen: false });
      await fakeServices.writeProjectFile("/project", file, text(engine));
      const reads = askedPaths().length;
      rerender({ isOpen: true });
      await loaded();
      await shows();
      // Only the file written is read again.
      expect(askedPaths().slice(reads)).toEqual([file]);
    });
  });

  /** The paths the index asked the host's batch reads for, in order. */
  const askedPaths = () => fakeServices.readProjectValues.mock.calls.flatMap((call) => call[1]);

  /** Batch reads that take the files' values when they start and answer them once `release` is called. */
  function holdReads() {
    const read = fakeServices.readProjectValues.getMockImplementation()!;
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    fakeServices.readProjectValues.mockImplementation(async (path, relativePaths, leaveOut) => {
      const values = read(path, relativePaths, leaveOut);
      await held;
      return values;
    });
    return {
      release,
      restore: () => fakeServices.readProjectValues.mockImplementation(read),
    };
  }

  it.each([
    ["began before the load and lands after the file was read", "before"],
    ["is made while the load reads the file", "during"],
  ])("finds what a write wrote that %s", async (_, when) => {
    writeProject();
    const reads = holdReads();
    let landed: Promise<void> = Promise.resolve();
    let land = () => {};
    if (when === "before") {
      const holdWrite = new Promise<void>((resolve) => (land = resolve));
      project.beforeWrite = () => holdWrite;
      landed = fakeServices.writeProjectFile("/project", "YAML/Map002.yaml", secondMap("vxace"));
    }
    const { rerender } = mount();
    await waitFor(() => expect(askedPaths()).toContain("YAML/Map002.yaml"));
    if (when === "during") await fakeServices.writeProjectFile("/project", "YAML/Map002.yaml", secondMap("vxace"));
    reads.release();
    await loaded();
    land();
    await landed;
    reads.restore();
    await scriptResults();
    await waitFor(() => expect(resultIds()).toHaveLength(3));
    expect(resultIds()).not.toContain("map_2_ev_2_p_0_cmd_0");
    rerender({ isOpen: false });
    rerender({ isOpen: true });
    await loaded();
    await waitFor(() => expect(resultIds()).toContain("map_2_ev_2_p_0_cmd_0"));
  });
});

describe("the event commands tab", () => {
  it.each<[EngineType, string[]]>([
    ["xp", [""]],
    ["vxace", ["", "0", "0", "2"]],
  ])("starts with Show Text and its %s default rows as the replacement", async (engine, rows) => {
    writeProject(engine);
    mount({ engineType: engine });
    await loaded();
    tab("commands");
    expect(await screen.findByTestId("search-command-picker")).toHaveTextContent("[101] Show Text");
    fireEvent.click(screen.getByText("Replace with another command"));
    const replacement = screen.getByTestId("replacement-rows");
    expect(
      within(replacement)
        .getAllByPlaceholderText("New value (e.g. 1, Castle)...")
        .map((input) => (input as HTMLInputElement).value),
    ).toEqual(rows);
  });

  it("names commands for the engine and adds parameter rows at the lowest free index", async () => {
    writeProject("xp");
    mount({ engineType: "xp" });
    await loaded();
    tab("commands");
    fireEvent.click(await screen.findByTestId("search-command-picker"));
    fireEvent.change(screen.getByPlaceholderText("Search commands by name or #code..."), { target: { value: "205" } });
    fireEvent.click(screen.getByRole("option", { name: /Change Fog Tone/ }));
    const conditions = screen.getByTestId("search-conditions");
    const add = within(conditions).getByText("Add Parameter");
    for (let i = 0; i < 4; i++) fireEvent.click(add);
    fireEvent.click(within(conditions).getAllByLabelText("Remove filter")[2]);
    fireEvent.click(add);
    const indexes = () =>
      within(conditions)
        .getAllByRole("combobox")
        .map((select) => (select as HTMLSelectElement).value);
    expect(indexes()).toEqual(["0", "1", "3", "2"]);
    for (let i = 0; i < 6; i++) fireEvent.click(add);
    fireEvent.click(add);
    expect(indexes().at(-1)).toBe("10");
  });
});

describe("scope", () => {
  it("limits the search to one map without common events", async () => {
    writeProject();
    mount({ initialFilter: { scopeMapId: 2, scopeMapFile: "Map002.yaml" } });
    await loaded();
    tab("commands");
    fireEvent.click(await screen.findByTestId("search-command-picker"));
    fireEvent.click(screen.getByRole("option", { name: /\[355\]/ }));
    await waitFor(() => expect(resultIds()).toEqual(["map_2_ev_1_p_0_cmd_0"]));
    expect(screen.getByTestId("results-count")).toHaveTextContent("CaveFound 1 occurrence");
    expect(screen.getByTestId("search-scope")).toHaveTextContent("Map002: Cave");
    fireEvent.click(screen.getByLabelText("Switch to entire project"));
    await waitFor(() => expect(resultIds()).toHaveLength(3));
  });
});

describe("closing", () => {
  it("closes the open menu on Escape before the dialog, and keeps its state while closed", async () => {
    writeProject();
    const { props, rerender } = mount();
    await loaded();
    tab("commands");
    fireEvent.click(await screen.findByTestId("search-command-picker"));
    expect(screen.getByPlaceholderText("Search commands by name or #code...")).toBeInTheDocument();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByPlaceholderText("Search commands by name or #code...")).toBeNull();
    expect(props.onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(props.onClose).toHaveBeenCalledTimes(1);
    rerender({ isOpen: false });
    expect(screen.queryByTestId("search-dialog")).toBeNull();
    rerender({ isOpen: true });
    expect(screen.getByTestId("search-command-picker")).toHaveTextContent("[101] Show Text");
  });

  it("starts over for another project but keeps the tab and the asset search", async () => {
    writeProject();
    const { rerender } = mount();
    await loaded();
    fireEvent.change(screen.getByTestId("switches-query"), { target: { value: "Door" } });
    tab("assets");
    fireEvent.change(screen.getByTestId("asset-query"), { target: { value: "Sign" } });
    tab("events");
    fireEvent.change(screen.getByTestId("event-name-query"), { target: { value: "Guard" } });
    rerender({ projectPath: "/other" });
    expect(screen.getByTestId("event-name-query")).toHaveValue("");
    tab("assets");
    expect(screen.getByTestId("asset-query")).toHaveValue("Sign");
    tab("switches");
    expect(screen.getByTestId("switches-query")).toHaveValue("");
  });
});

describe("results", () => {
  it("open their event through onNavigate, and list the files that could not be searched", async () => {
    writeProject();
    project.files.set("YAML/Map003 copy.yaml", "events: {}\n");
    const { props } = mount({ mapFiles: ["Map001.yaml", "Map002.yaml", "Map003 copy.yaml"] });
    await loaded();
    expect(screen.getByTestId("search-problems")).toHaveTextContent("Map003 copy.yaml: is not named as a map file");
    await waitFor(() => expect(results()).toHaveLength(3));
    expect(results()[0]).toHaveTextContent("Guard · #1 · at (3, 4) · Page 1");
    fireEvent.click(within(results()[0]).getAllByText("Click to view in editor")[0]);
    expect(props.onNavigate).toHaveBeenCalledWith(
      expect.objectContaining({ id: "map_1_ev_1_p_0_cond1", mapFile: "Map001.yaml", eventId: 1 }),
    );
  });
});

describe("replacing", () => {
  async function replaceAllScripts(props: Props = {}) {
    const mounted = mount(props);
    await loaded();
    tab("commands");
    fireEvent.click(await screen.findByTestId("search-command-picker"));
    fireEvent.click(screen.getByRole("option", { name: /\[355\]/ }));
    fireEvent.click(screen.getByText("Replace with another command"));
    // The replacement stays the first command shown until another is chosen.
    expect(screen.getByTestId("replacement-command-picker")).toHaveTextContent("[101] Show Text");
    chooseReplacement(355, "new");
    await waitFor(() => expect(results()).toHaveLength(3));
    fireEvent.click(screen.getAllByTestId("replace-all")[0]);
    return mounted;
  }

  it("asks first, and on no changes nothing", async () => {
    writeProject();
    project.confirmAnswer = false;
    const { props } = await replaceAllScripts();
    await waitFor(() =>
      expect(fakeServices.askYesNo).toHaveBeenCalledWith(expect.stringContaining("replace 3 command occurrences")),
    );
    expect(props.onSaveBeforeReplace).not.toHaveBeenCalled();
    expect(writesOf()).toEqual([]);
    expect(screen.queryByTestId("replace-success")).toBeNull();
  });

  it("saves the open editor, replaces, lets the shell start its screens afresh and searches again", async () => {
    writeProject();
    const { props } = await replaceAllScripts();
    expect(await screen.findByTestId("replace-success", {}, WAIT)).toHaveTextContent(
      "Replaced 3 command occurrences successfully.",
    );
    expect(props.onSaveBeforeReplace).toHaveBeenCalledTimes(1);
    expect(props.onFilesReplaced).toHaveBeenCalledTimes(1);
    expect(writesOf()).toEqual(["write YAML/Map001.yaml", "write YAML/Map002.yaml", "write YAML/CommonEvents.yaml"]);
    expect(fileText("Map002.yaml")).toContain("- new");
    // Found again from the files: the commands still match, with their new text.
    await waitFor(() => expect(results()[0]).toHaveTextContent("new"));
  });

  it("replaces nothing when the open editor could not be saved", async () => {
    writeProject();
    await replaceAllScripts({ onSaveBeforeReplace: vi.fn(async () => false) });
    expect(await screen.findByTestId("replace-errors")).toHaveTextContent(
      "could not be saved first, so nothing was replaced",
    );
    expect(writesOf()).toEqual([]);
  });

  it("shows every file that failed, and no success message when nothing changed", async () => {
    writeProject();
    project.failWrites.add("YAML/Map001.yaml").add("YAML/Map002.yaml").add("YAML/CommonEvents.yaml");
    await replaceAllScripts();
    const errors = await screen.findByTestId("replace-errors");
    expect(errors).toHaveTextContent("3 problems during the replacement");
    expect(errors).toHaveTextContent("Map001.yaml: Failed to write YAML/Map001.yaml");
    expect(errors).toHaveTextContent("CommonEvents.yaml: Failed to write YAML/CommonEvents.yaml");
    expect(screen.queryByTestId("replace-success")).toBeNull();
  });

  it("replaces one asset name, trimmed, with the Replace of its row", async () => {
    writeProject();
    mount();
    await loaded();
    tab("assets");
    fireEvent.change(screen.getByTestId("asset-query"), { target: { value: " sign " } });
    fireEvent.click(screen.getByText("Replace Asset Name"));
    await waitFor(() => expect(results()).toHaveLength(1));
    const replace = within(results()[0]).getByTestId("replace-one");
    expect(replace).toBeDisabled();
    fireEvent.change(screen.getByTestId("new-asset-name"), { target: { value: " Board " } });
    await act(async () => fireEvent.click(replace));
    expect(await screen.findByTestId("replace-success", {}, WAIT)).toHaveTextContent(
      "Replaced 1 asset occurrence successfully.",
    );
    expect(fakeServices.askYesNo).not.toHaveBeenCalled();
    expect(fileText("Map002.yaml")).toContain("- Board\n");
  });
});

describe("a wide event", () => {
  // A 2 x 2 gate: its master and the three ghosts that copy its page on the other tiles.
  function writeGate() {
    const line = (text: string) => [cmd(101, ["", 0, 0, 2]), cmd(401, [text])];
    const ghost = (id: number, x: number, y: number) =>
      event(id, [page({ list: [cmd(108, [`@wide_ghost: master=4, offset=${x},${y}`]), ...line("Closed."), end()] })], {
        name: `Gate_ghost_${x}_${y}`,
      });
    writeMap("vxace", 1, {
      events: events(
        event(4, [page({ list: [cmd(108, ["@wide: 2,2"]), ...line("Closed."), end()] })], { name: "Gate" }),
        ghost(5, 1, 0),
        ghost(6, 0, 1),
        ghost(7, 1, 1),
      ),
    });
  }

  it("is one result, counted once by the header and by the replacement, which changes its copies too", async () => {
    writeGate();
    mount({ mapFiles: ["Map001.yaml"] });
    await loaded();
    tab("commands");
    fireEvent.click(await screen.findByTestId("search-command-picker"));
    fireEvent.click(screen.getByRole("option", { name: /\[401\]/ }));
    await waitFor(() => expect(resultIds()).toEqual(["map_1_ev_4_p_0_cmd_2"]));
    expect(screen.getByTestId("results-count")).toHaveTextContent("Found 1 occurrences across 1 maps");
    fireEvent.click(screen.getByText("Replace with another command"));
    chooseReplacement(401, "Open.");
    fireEvent.click(screen.getAllByTestId("replace-all")[0]);
    expect(await screen.findByTestId("replace-success", {}, WAIT)).toHaveTextContent(
      "Replaced 1 command occurrences successfully.",
    );
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(expect.stringContaining("replace 1 command occurrences"));
    expect(fileText("Map001.yaml")!.match(/- Open\./g)).toHaveLength(4);
    tab("events");
    fireEvent.change(screen.getByTestId("event-name-query"), { target: { value: "gate" } });
    await waitFor(() => expect(resultIds()).toEqual(["map_1_ev_4_name"]));
  });
});

describe("filters from other screens", () => {
  it("open the Events tab with a command list to match, leaving out the page it came from", async () => {
    writeProject();
    const filter: GlobalSearchFilter = {
      tab: "events",
      commandList: {
        name: "EV001 (Page 1)",
        list: [cmd(355, ["x"]), end()],
        source: { mapId: 2, eventId: 1, pageIndex: 0 },
      },
    };
    mount({ initialFilter: filter });
    await loaded();
    await waitFor(() =>
      expect(screen.getByTestId("results-title")).toHaveTextContent("Matching commands from: EV001 (Page 1)"),
    );
    expect(screen.getByTestId("command-list-query")).toHaveTextContent("1 commands");
  });
});
