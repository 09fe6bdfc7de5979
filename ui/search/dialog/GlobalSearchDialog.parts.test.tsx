// The dialog over a source whose maps' hits arrive by parts, and whose answers may come late: the
// source the dialog loads, with only a few first hits, and the later hits and the answers held
// until the test lets them through.
import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { SearchSource } from "../indexing/searchSource";
import type { DialogState } from "./dialogState";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

/** How the held source answers; reset before each test. */
const parts = {
  first: 2,
  /** The parts of the maps' hits asked for, in order. */
  asked: [] as [string, number, number][],
  /** The answers of those parts, let through by `release`. */
  held: [] as (() => void)[],
  /** Awaited before a query answers. */
  beforeQuery: (_state: DialogState): Promise<void> => Promise.resolve(),
};

function release() {
  for (const letThrough of parts.held.splice(0)) letThrough();
}

function byParts(source: SearchSource): SearchSource {
  return {
    ...source,
    query: async (state, first) => {
      await parts.beforeQuery(state);
      return source.query(state, Math.min(first, parts.first));
    },
    mapHits: (state, fileName, from, to) => {
      parts.asked.push([fileName, from, to]);
      return new Promise((resolve) => parts.held.push(() => resolve(source.mapHits(state, fileName, from, to))));
    },
  };
}

vi.mock("./useSearchSource", async (original) => {
  const { useMemo } = await import("react");
  const real = await original<typeof import("./useSearchSource")>();
  return {
    ...real,
    useSearchSource: (...args: Parameters<typeof real.useSearchSource>) => {
      const loaded = real.useSearchSource(...args);
      const source = useMemo(() => loaded.source && byParts(loaded.source), [loaded.source]);
      return { ...loaded, source };
    },
  };
});

import type { EngineType } from "../../foundation/model";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { forgetSearchSource } from "../indexing/searchSourceCache";
import { chooseReplacement } from "../testing/replacementSteps";
import { cmd, end, event, events, page } from "../testing/tinyIndex";
import { fileText, writeCommonEvents, writeMap, writesOf } from "../testing/replaceProject";
import { GlobalSearchDialog } from "./GlobalSearchDialog";
import { RESULT_ROW_HEIGHT } from "./ResultRowView";

const WAIT = { timeout: 4000 };
const FIRST_MAP_SCRIPTS = 150;

beforeEach(() => {
  resetProject();
  forgetSearchSource();
  Object.assign(parts, { first: 2, asked: [], held: [], beforeQuery: () => Promise.resolve() });
  vi.spyOn(console, "warn").mockImplementation(() => {});
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  release();
  cleanup();
  vi.restoreAllMocks();
});

const scripts = (n: number, text: string) => Array.from({ length: n }, () => cmd(355, [text]));

/** Map 1 with 150 scripts in one event, map 2 with 3 and a Play SE, and one common event's script. */
function writeProject(engine: EngineType) {
  project.files.set("YAML/System.yaml", "switches:\n- \n- Door\nvariables:\n- \n- Steps\n");
  project.files.set("YAML/MapInfos.yaml", "1: {name: Town}\n2: {name: Cave}\n");
  writeMap(engine, 1, { events: events(event(1, [page({ list: [...scripts(FIRST_MAP_SCRIPTS, "old"), end()] })])) });
  writeMap(engine, 2, {
    events: events(event(1, [page({ list: [...scripts(3, "old"), cmd(250, [{ name: "Bell" }]), end()] })])),
  });
  writeCommonEvents(engine, [{ id: 1, name: "Heal", trigger: 0, switch_id: 0, list: [...scripts(1, "old"), end()] }]);
}

function mount(engine: EngineType = "vxace") {
  render(
    <GlobalSearchDialog
      isOpen
      onClose={vi.fn()}
      projectPath="/project"
      mapFiles={["Map001.yaml", "Map002.yaml"]}
      engineType={engine}
      initialFilter={null}
      onNavigate={vi.fn()}
      onSaveBeforeReplace={vi.fn(async () => true)}
      onFilesReplaced={vi.fn(async () => {})}
    />,
  );
}

const resultIds = () => screen.queryAllByTestId("search-result").map((row) => row.getAttribute("data-result-id"));
const pending = () => screen.queryAllByTestId("search-result-pending");

async function searchCommand(code: number) {
  await waitFor(() => expect(screen.queryByText("Loading project data...")).toBeNull(), WAIT);
  fireEvent.click(screen.getByTestId("search-tab-commands"));
  fireEvent.click(await screen.findByTestId("search-command-picker"));
  fireEvent.click(screen.getByRole("option", { name: new RegExp(`\\[${code}\\]`) }));
}

/** The list's height: the rows drawn and the room kept for the others. */
function listHeight(): number {
  const list = screen.getByTestId("search-results");
  return [...list.children].reduce((sum, child) => sum + parseFloat((child as HTMLElement).style.height), 0);
}

describe("rows whose hits arrive later", () => {
  it("hold their place until their part arrives, and the rows scrolled to ask for theirs", async () => {
    writeProject("vxace");
    mount();
    await searchCommand(355);
    await waitFor(() => expect(resultIds()).toEqual(["map_1_ev_1_p_0_cmd_0", "map_1_ev_1_p_0_cmd_1"]));
    // The counts and headings come with the answer, whole.
    expect(screen.getByTestId("results-count")).toHaveTextContent(
      "Found 154 occurrences across 2 maps and 1 common events",
    );
    expect(screen.getByTestId("search-results")).toHaveTextContent("Maps & Events (153)");
    expect(screen.getByTestId("search-results")).toHaveTextContent("Town (Map001)150 usages");
    const drawn = pending().length;
    expect(drawn).toBeGreaterThan(5);
    const height = listHeight();
    expect(height).toBe((1 + 1 + FIRST_MAP_SCRIPTS + 1 + 3 + 1 + 1 + 1) * RESULT_ROW_HEIGHT);
    // The rows in view ask for their part once the drawn list's effects have run, which a busy
    // machine may leave to a later task than the one that drew the rows.
    await waitFor(() => expect(parts.asked).toEqual([["Map001.yaml", 0, 100]]));

    await act(async () => release());
    expect(pending()).toEqual([]);
    expect(resultIds()).toHaveLength(2 + drawn);
    expect(resultIds()[drawn + 1]).toBe(`map_1_ev_1_p_0_cmd_${drawn + 1}`);
    expect(listHeight()).toBe(height);

    // Rows 120 and on: the second part of map 1's hits.
    const list = screen.getByTestId("search-results");
    Object.defineProperty(list, "scrollTop", { value: 120 * RESULT_ROW_HEIGHT, configurable: true });
    fireEvent.scroll(list);
    expect(parts.asked).toEqual([
      ["Map001.yaml", 0, 100],
      ["Map001.yaml", 100, 150],
    ]);
    expect(pending().length).toBeGreaterThan(0);
    await act(async () => release());
    expect(pending()).toEqual([]);
    expect(resultIds()).toContain("map_1_ev_1_p_0_cmd_130");
    expect(listHeight()).toBe(height);
  });
});

describe("a query overtaken by a newer one", () => {
  it("is dropped, and the results shown stay until the newer answer comes", async () => {
    writeProject("vxace");
    mount();
    await searchCommand(250);
    await waitFor(() => expect(resultIds()).toEqual(["map_2_ev_1_p_0_cmd_3"]));
    let letScriptsThrough = () => {};
    const scriptsHeld = new Promise<void>((resolve) => (letScriptsThrough = resolve));
    let letSoundThrough = () => {};
    const soundHeld = new Promise<void>((resolve) => (letSoundThrough = resolve));
    parts.beforeQuery = (state) => (state.selectedCommand === 355 ? scriptsHeld : soundHeld);

    fireEvent.click(screen.getByTestId("search-command-picker"));
    fireEvent.click(screen.getByRole("option", { name: /\[355\]/ }));
    fireEvent.click(screen.getByTestId("search-command-picker"));
    fireEvent.click(screen.getByRole("option", { name: /\[250\]/ }));
    // Neither has answered: what was found before stays, and no empty or loading state shows.
    expect(resultIds()).toEqual(["map_2_ev_1_p_0_cmd_3"]);
    expect(screen.queryByTestId("search-loading")).toBeNull();
    expect(screen.queryByText("No results found")).toBeNull();

    await act(async () => letSoundThrough());
    await act(async () => letScriptsThrough());
    expect(resultIds()).toEqual(["map_2_ev_1_p_0_cmd_3"]);
    expect(screen.getByTestId("results-count")).toHaveTextContent("Found 1 occurrences across 1 maps");
  });
});

describe.each<EngineType>(["xp", "vx", "vxace"])("Replace All on %s", (engine) => {
  it("replaces every hit, also those whose rows never arrived", async () => {
    writeProject(engine);
    mount(engine);
    await searchCommand(355);
    await waitFor(() => expect(resultIds()).toHaveLength(2));
    fireEvent.click(screen.getByText("Replace with another command"));
    chooseReplacement(355, "new");
    expect(pending().length).toBeGreaterThan(0);
    fireEvent.click(screen.getAllByTestId("replace-all")[0]);
    expect(await screen.findByTestId("replace-success", {}, WAIT)).toHaveTextContent(
      "Replaced 154 command occurrences successfully.",
    );
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(expect.stringContaining("replace 154 command occurrences"));
    expect(writesOf()).toEqual(["write YAML/Map001.yaml", "write YAML/Map002.yaml", "write YAML/CommonEvents.yaml"]);
    expect(fileText("Map001.yaml")!.match(/- new$/gm)).toHaveLength(FIRST_MAP_SCRIPTS);
    expect(fileText("Map001.yaml")).not.toMatch(/- old$/m);
    expect(fileText("Map002.yaml")!.match(/- new$/gm)).toHaveLength(3);
    expect(fileText("CommonEvents.yaml")).toMatch(/- new$/m);
  });
});
