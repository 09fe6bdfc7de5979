// The common-events screen over an in-memory project: loading, the form and the list written into
// the document, saving with the edit counter, targets, bad files and failing renames.
import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it as test, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { tagsByPath, tagsUnder } from "../../foundation/testing/yamlTags";
import { checkOutsideChange, fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { CommonEventsEditor, type CommonEventsEditorProps } from "./CommonEventsEditor";
import type { SaveHandler } from "../../foundation/session";

vi.setConfig({ testTimeout: 20_000 });

const FILE = "YAML/CommonEvents.yaml";
const SECOND = `- !ruby/object:RPG::CommonEvent
  id: 2
  list:
  - !ruby/object:RPG::EventCommand
    c: 117
    i: 0
    p:
    - 1
  - !ruby/object:RPG::EventCommand
    c: 0
    i: 0
    p: []
  name: Caller
  switch_id: 1
  trigger: 2
`;
const COMMON_EVENTS = `---
- null
- !ruby/object:RPG::CommonEvent
  id: 1
  list:
  - !ruby/object:RPG::EventCommand
    c: 236
    i: 0
    p:
    - !ruby/symbol storm
    - 9
    - 0
    - false
  - !ruby/object:RPG::EventCommand
    c: 0
    i: 0
    p: []
  name: Weather
  switch_id: 1
  trigger: 0
${SECOND}`;
const SYSTEM = "--- !ruby/object:RPG::System\nswitches:\n- \n- Door\nvariables:\n- \n";

beforeEach(() => {
  resetProject();
  project.files.set(FILE, COMMON_EVENTS);
  project.files.set("YAML/System.yaml", SYSTEM);
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(900);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function mount(props: Partial<CommonEventsEditorProps> = {}) {
  let save: SaveHandler = async () => [];
  const onDirtyChange = vi.fn<(dirty: boolean) => void>();
  const onTargetConsumed = vi.fn();
  const all: CommonEventsEditorProps = {
    projectPath: "/games/quest",
    engineType: "vxace",
    initialCommonEventId: null,
    onTargetConsumed,
    onDirtyChange,
    onRegisterSave: (fn) => (save = fn),
    ...props,
  };
  const view = render(<CommonEventsEditor {...all} />);
  return {
    save: () => save(),
    dirty: () => onDirtyChange.mock.calls.at(-1)?.[0],
    onTargetConsumed,
    rerender: (next: Partial<CommonEventsEditorProps>) => view.rerender(<CommonEventsEditor {...all} {...next} />),
  };
}

const rows = () => screen.queryAllByTestId("common-event-row");
const row = (id: number) => document.querySelector(`[data-testid="common-event-row"][data-id="${id}"]`) as HTMLElement;
const line = (k: number) => document.querySelector(`[data-line="${k}"]`) as HTMLElement;
const nameBox = () => screen.getByTestId("common-event-name") as HTMLInputElement;
const reads = () => fakeServices.readProjectFile.mock.calls.filter(([, path]) => path === FILE).length;
const written = () => project.files.get(FILE)!;

async function loaded() {
  await waitFor(() => expect(rows().length).toBeGreaterThan(0));
}

describe("CommonEventsEditor", () => {
  test("lists the file's common events and selects the first; the keys and a click move the selection", async () => {
    mount();
    await loaded();
    expect(rows().map((r) => r.textContent)).toEqual(["#001WeatherNone1 cmd", "#002CallerParallel Process1 cmd"]);
    expect(nameBox()).toHaveValue("Weather");
    fireEvent.keyDown(screen.getByTestId("common-events-list"), { key: "ArrowDown" });
    expect(nameBox()).toHaveValue("Caller");
    fireEvent.click(row(1));
    expect(nameBox()).toHaveValue("Weather");
    fireEvent.change(screen.getByTestId("common-events-filter"), { target: { value: "call" } });
    expect(rows().map((r) => r.getAttribute("data-id"))).toEqual(["2"]);
    expect(screen.getByTitle(/current: #0001: Door/)).toBeInTheDocument();
  });

  test("edits go into the document; the save writes them, keeps the Symbol and the untouched event byte for byte", async () => {
    const view = mount();
    await loaded();
    expect(await view.save()).toEqual([]);
    fireEvent.mouseEnter(line(0));
    fireEvent.click(within(line(0)).getByRole("button", { name: "Insert command above" }));
    fireEvent.click(within(screen.getByRole("dialog")).getByText("Comment"));
    fireEvent.change(screen.getByTestId("common-event-trigger"), { target: { value: "1" } });
    expect(view.dirty()).toBe(true);
    expect(row(1)).toHaveTextContent("Autorun2 cmd");

    await act(async () => expect(await view.save()).toEqual([FILE]));
    expect(view.dirty()).toBe(false);
    const text = written();
    expect(text.endsWith(SECOND)).toBe(true);
    expect(text).toContain("    - !ruby/symbol storm\n");
    expect(tagsUnder(tagsByPath(text), "1.list")).toBe("EventCommand EventCommand sym EventCommand");
    expect(text).toContain("  trigger: 1\n");
    expect(screen.getByTestId("common-events-status")).toHaveTextContent("Common Events saved successfully!");
    expect(await view.save()).toEqual([]);
  });

  test("a target while unsaved selects it without reading the file; a target while saved reads it again", async () => {
    const view = mount();
    await loaded();
    fireEvent.change(nameBox(), { target: { value: "Storm" } });
    const before = reads();
    view.rerender({ initialCommonEventId: 2 });
    expect(view.onTargetConsumed).toHaveBeenCalledTimes(1);
    expect(nameBox()).toHaveValue("Caller");
    expect(reads()).toBe(before);
    view.rerender({ initialCommonEventId: null });
    fireEvent.click(row(1));
    expect(nameBox()).toHaveValue("Storm");

    await act(async () => void (await view.save()));
    project.files.set(FILE, written().replace("name: Caller", "name: Renamed"));
    const saved = reads();
    view.rerender({ initialCommonEventId: 2 });
    await waitFor(() => expect(nameBox()).toHaveValue("Renamed"));
    expect(reads()).toBe(saved + 1);
  });

  test("a file that no longer parses when a target reads it again is never written over", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const view = mount();
    await loaded();
    project.files.set(FILE, "- id: 1\n  name: [open\n");
    view.rerender({ initialCommonEventId: 2 });
    await waitFor(() => expect(rows()).toEqual([]));
    expect(await view.save()).toEqual([]);
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
  });

  test("a target given on opening is selected once the file is read", async () => {
    const view = mount({ initialCommonEventId: 2 });
    await loaded();
    expect(nameBox()).toHaveValue("Caller");
    expect(view.onTargetConsumed).toHaveBeenCalledTimes(1);
    expect(reads()).toBe(1);
  });

  test("an edit made while the save writes stays unsaved and reaches the next save", async () => {
    const view = mount();
    await loaded();
    fireEvent.change(nameBox(), { target: { value: "First" } });
    let release: (() => void) | undefined;
    project.beforeWrite = () => new Promise((resolve) => (release = resolve));
    let saving!: Promise<unknown>;
    act(() => void (saving = view.save()));
    await waitFor(() => expect(release).toBeDefined());
    fireEvent.change(nameBox(), { target: { value: "Second" } });
    await act(async () => {
      release!();
      await saving;
    });
    expect(written()).toContain("name: First\n");
    expect(view.dirty()).toBe(true);
    project.beforeWrite = async () => {};
    await act(async () => void (await view.save()));
    expect(written()).toContain("name: Second\n");
    expect(view.dirty()).toBe(false);
  });

  test("a failing save shows the error, rejects and keeps the edit unsaved", async () => {
    const view = mount();
    await loaded();
    fireEvent.change(nameBox(), { target: { value: "Lost?" } });
    project.failWrites.add(FILE);
    await act(async () => expect(view.save()).rejects.toMatch("Permission denied"));
    expect(screen.getByTestId("common-events-status")).toHaveTextContent(
      "Failed to save Common Events: Failed to write YAML/CommonEvents.yaml: Permission denied (os error 13)",
    );
    expect(view.dirty()).toBe(true);
    expect(written()).toBe(COMMON_EVENTS);
  });

  test.each([
    ["missing", undefined],
    ["malformed", "- id: 1\n  name: [open\n"],
    ["not a list", "--- !ruby/object:RPG::CommonEvent\nid: 1\n"],
  ])("a %s file: the select prompt, and nothing is ever written", async (_name, text) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    if (text === undefined) project.files.delete(FILE);
    else project.files.set(FILE, text);
    const view = mount();
    await waitFor(() =>
      expect(console.error).toHaveBeenCalledWith("Failed to load CommonEvents.yaml:", expect.anything()),
    );
    expect(rows()).toEqual([]);
    expect(screen.getByText("Select an item from the list to edit its properties.")).toBeInTheDocument();
    expect(await view.save()).toEqual([]);
    expect(fakeServices.writeProjectFile).not.toHaveBeenCalled();
  });
});

describe("names stored as bytes", () => {
  test("a name that is no text is shown but not edited, so its bytes stay", async () => {
    project.files.set(FILE, COMMON_EVENTS.replace("  name: Weather\n", "  name: !binary gqCCog==\n"));
    mount();
    await loaded();
    expect(nameBox()).toHaveAttribute("readonly");
    fireEvent.click(row(2));
    expect(nameBox()).not.toHaveAttribute("readonly");
  });
});

describe("renames from the pickers", () => {
  const pickerRow = (dialog: HTMLElement, id: number) => dialog.querySelector(`[data-row-id="${id}"]`) as HTMLElement;

  async function renameIn(field: HTMLElement, from: string, to: string) {
    fireEvent.click(field);
    const dialog = screen.getAllByRole("dialog").at(-1)!;
    fireEvent.click(within(pickerRow(dialog, 1)).getByText(from));
    const box = within(dialog).getByPlaceholderText("Enter name...");
    fireEvent.change(box, { target: { value: to } });
    fireEvent.keyDown(box, { key: "Enter" });
    return dialog;
  }

  test("a switch rename that cannot be written puts the old name back", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    mount();
    await loaded();
    project.failWrites.add("YAML/System.yaml");
    const dialog = await renameIn(screen.getByTitle(/current: #0001: Door/), "Door", "Hatch");
    await waitFor(() => expect(within(dialog).getByRole("alert")).toHaveTextContent("Rename failed"));
    expect(within(pickerRow(dialog, 1)).getByText("Door")).toBeInTheDocument();
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.getByTitle(/current: #0001: Door/)).toBeInTheDocument();
  });

  test("a common-event rename is written at once; when it fails the name comes back and nothing is unsaved", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const view = mount({ initialCommonEventId: 2 });
    await loaded();
    fireEvent.doubleClick(line(0));
    const field = () => within(screen.getAllByRole("dialog")[0]).getByTitle(/current: #0001/);

    await renameIn(field(), "Weather", "Storm");
    await waitFor(() => expect(written()).toContain("name: Storm\n"));
    expect(row(1)).toHaveTextContent("Storm");
    expect(view.dirty()).toBe(true);
    await act(async () => void (await view.save()));
    fireEvent.keyDown(window, { key: "Escape" });

    project.failWrites.add(FILE);
    const dialog = await renameIn(field(), "Storm", "Gale");
    expect(row(1)).toHaveTextContent("Gale");
    await waitFor(() => expect(within(dialog).getByRole("alert")).toHaveTextContent("Rename failed"));
    expect(row(1)).toHaveTextContent("Storm");
    expect(view.dirty()).toBe(false);
    expect(written()).toContain("name: Storm\n");
  });
});

describe("a CommonEvents.yaml another program changed", () => {
  test.each([true, false])("is written over on a yes, else shown as it is (answered yes: %s)", async (yes) => {
    await checkOutsideChange(
      {
        name: "the common-events screen saved",
        file: FILE,
        open: async () => {
          const view = mount();
          await loaded();
          fireEvent.change(nameBox(), { target: { value: "Storm" } });
          return {
            write: () => act(() => view.save()),
            shows: () => nameBox().value,
            said: () => screen.queryByTestId("common-events-status")?.textContent ?? "",
          };
        },
        outside: (text) => text.replace("name: Weather", "name: Outside weather"),
        written: (text) => expect(text).toContain("name: Storm\n"),
      },
      yes,
    );
  });
});
