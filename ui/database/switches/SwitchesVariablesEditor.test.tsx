import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { SYSTEM_PATH } from "./nameOperations";
import { buildRows, filterRows, namesOf } from "./nameRows";
import type { FilterMode } from "./nameRows";
import { SwitchesVariablesEditor } from "./SwitchesVariablesEditor";

const SYSTEM = `--- !ruby/object:RPG::System
switches:
  - null
  - Door open
  - ""
  - Chest
  - ""
  - Boss beaten
variables:
  - null
  - Steps
  - ""
  - ""
  - ""
  - ""
`;

beforeEach(resetProject);
afterEach(cleanup);

describe("name rows", () => {
  const names = ["", "Door", "", "Quest 12", ...Array.from({ length: 1300 }, () => "")];
  it.each<[FilterMode, string, number[] | number]>([
    ["all", "", 1303],
    ["named", "", [1, 3]],
    ["empty", "  ", 1301],
    ["all", "0012", [12]],
    ["all", "#0012", [12]],
    ["named", "#1", [1]],
    ["named", "DOOR", [1]],
    ["named", "0001", [1]],
    ["empty", "0001", []],
  ])("mode %s with filter %j", (mode, filter, expected) => {
    const listed = filterRows(buildRows(names), mode, filter).map((row) => row.id);
    if (typeof expected === "number") expect(listed).toHaveLength(expected);
    else expect(listed).toEqual(expected);
  });

  it("lists by a text filter the id 12, every padded id holding 12, and names holding it", () => {
    const listed = filterRows(buildRows(names), "all", "12").map((row) => row.id);
    expect(listed).toEqual(expect.arrayContaining([3, 12, 112, 120, 1200, 1212]));
    expect(listed).not.toContain(21);
    expect(listed).not.toContain(102);
    expect(listed.every((id) => id === 3 || String(id).padStart(4, "0").includes("12"))).toBe(true);
  });

  it("shows the list's slots, 20 for a list without any, and reads anything but text as no name", () => {
    expect(buildRows(namesOf([null, "A", 3, { x: 1 }]))).toHaveLength(3);
    expect(buildRows(namesOf([null, "A", 3]))[1]).toEqual({ id: 2, name: "" });
    expect(buildRows(namesOf([null]))).toHaveLength(20);
    expect(namesOf("broken")).toEqual([]);
    expect(buildRows(namesOf("broken"))).toHaveLength(20);
  });
});

async function screenFor(text: string | undefined = SYSTEM, initialTab?: "switches" | "variables") {
  if (text !== undefined) project.files.set(SYSTEM_PATH, text);
  const onDataChange = vi.fn();
  const onOpenGlobalSearch = vi.fn();
  render(
    <SwitchesVariablesEditor
      projectPath="/p"
      initialTab={initialTab}
      onDataChange={onDataChange}
      onOpenGlobalSearch={onOpenGlobalSearch}
    />,
  );
  await act(async () => {});
  return { onDataChange, onOpenGlobalSearch };
}

function row(id: number): HTMLElement {
  return screen.getAllByRole("option").find((item) => item.dataset.rowId === String(id))!;
}

async function renameRow(id: number, text: string) {
  fireEvent.doubleClick(row(id));
  const input = within(row(id)).getByPlaceholderText("Enter name...");
  fireEvent.change(input, { target: { value: text } });
  await act(async () => fireEvent.keyDown(input, { key: "Enter" }));
}

describe("SwitchesVariablesEditor", () => {
  it("renames a switch inline and writes it at once", async () => {
    const { onDataChange } = await screenFor();
    expect(screen.getAllByRole("option")).toHaveLength(5);
    expect(screen.getByText("Showing 5 of 5 (3 named, 2 unused)")).toBeInTheDocument();
    await renameRow(2, "  Gate  ");
    expect(project.files.get(SYSTEM_PATH)).toBe(SYSTEM.replace('  - ""\n  - Chest', '  - "Gate"\n  - Chest'));
    expect(within(row(2)).getByText("Saved")).toBeInTheDocument();
    expect(within(row(2)).getByText("Gate")).toBeInTheDocument();
    expect(onDataChange).toHaveBeenCalledTimes(1);
  });

  it("stores a blank rename as an empty name shown as unnamed", async () => {
    await screenFor();
    await renameRow(3, "   ");
    expect(project.files.get(SYSTEM_PATH)).toContain('  - Door open\n  - ""\n  - ""\n');
    expect(within(row(3)).getByText("(unnamed)")).toBeInTheDocument();
  });

  it("cancels with Escape and writes nothing when the name is unchanged", async () => {
    await screenFor();
    fireEvent.doubleClick(row(1));
    const input = within(row(1)).getByPlaceholderText("Enter name...");
    fireEvent.change(input, { target: { value: "Other" } });
    fireEvent.keyDown(input, { key: "Escape" });
    expect(within(row(1)).getByText("Door open")).toBeInTheDocument();
    await renameRow(1, "Door open");
    expect(project.log).toEqual([]);
  });

  it("puts the old name back and shows the error when the write fails", async () => {
    const { onDataChange } = await screenFor();
    project.failWrites.add(SYSTEM_PATH);
    vi.spyOn(console, "error").mockImplementation(() => {});
    fireEvent.click(screen.getByRole("tab", { name: /Variables/ }));
    await renameRow(5, "Far away");
    expect(screen.getByRole("status")).toHaveTextContent(
      "Not saved: Failed to write YAML/System.yaml: Permission denied",
    );
    expect(within(row(5)).getByText("(unnamed)")).toBeInTheDocument();
    await renameRow(1, "Paces");
    expect(within(row(1)).getByText("Steps")).toBeInTheDocument();
    await act(async () => fireEvent.click(screen.getByRole("button", { name: /\+20 Slots/ })));
    expect(screen.getAllByRole("option")).toHaveLength(5);
    expect(screen.getByRole("status")).toHaveTextContent("Not saved:");
    expect(screen.queryByText("Saved")).toBeNull();
    expect(onDataChange).not.toHaveBeenCalled();
    vi.mocked(console.error).mockRestore();
  });

  it("adds 20 slots to the rows shown and reports it", async () => {
    const { onDataChange } = await screenFor();
    fireEvent.click(screen.getByRole("button", { name: /\+20 Slots/ }));
    await waitFor(() => expect(screen.getAllByRole("option")).toHaveLength(25));
    const switches = project.files.get(SYSTEM_PATH)!.split("variables:")[0];
    expect(switches.match(/^ {2}- /gm)).toHaveLength(26);
    expect(screen.getByRole("status")).toHaveTextContent("Saved");
    expect(onDataChange).toHaveBeenCalled();
  });

  it("changes the maximum only to a count from 1 to 9999, asking before it drops names", async () => {
    await screenFor();
    const confirm = vi.mocked(fakeServices.askYesNo);
    project.confirmAnswer = false;
    const setMaximum = async (text: string) => {
      fireEvent.click(screen.getByRole("button", { name: /Change Maximum/ }));
      const field = screen.getByLabelText("Total Slots (1-9999)");
      fireEvent.change(field, { target: { value: text } });
      await act(async () => fireEvent.click(screen.getByRole("button", { name: "Apply" })));
    };
    fireEvent.click(screen.getByRole("button", { name: /Change Maximum/ }));
    const field = screen.getByLabelText("Total Slots (1-9999)");
    expect(field).toHaveValue(5);
    const apply = screen.getByRole("button", { name: "Apply" });
    for (const text of ["0", "10000"]) {
      fireEvent.change(field, { target: { value: text } });
      expect(apply).toBeDisabled();
    }
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));

    await setMaximum("4");
    expect(confirm).toHaveBeenCalledWith("Lower the maximum to 4? These names will be lost: #0005 Boss beaten");
    expect(project.log).toEqual([]);
    expect(screen.getByText("Boss beaten")).toBeInTheDocument();

    confirm.mockClear();
    await setMaximum("5");
    expect(confirm).not.toHaveBeenCalled();

    project.confirmAnswer = true;
    await setMaximum("3");
    expect(project.files.get(SYSTEM_PATH)).toContain(
      'switches:\n  - null\n  - Door open\n  - ""\n  - Chest\nvariables:',
    );
    expect(screen.queryByText("Boss beaten")).toBeNull();
    expect(screen.getAllByRole("option")).toHaveLength(3);
    expect(screen.getByRole("tab", { name: /Switches/ })).toHaveTextContent("(3)");

    confirm.mockClear();
    await setMaximum("2");
    expect(confirm).toHaveBeenCalledWith("Lower the maximum to 2? These names will be lost: #0003 Chest");
    expect(screen.getAllByRole("option")).toHaveLength(2);
  });

  it("cancels an open rename when another kind is chosen", async () => {
    await screenFor();
    fireEvent.doubleClick(row(1));
    fireEvent.change(within(row(1)).getByPlaceholderText("Enter name..."), { target: { value: "Other" } });
    const variables = screen.getByRole("tab", { name: /Variables/ });
    expect(fireEvent.mouseDown(variables)).toBe(false);
    fireEvent.click(variables);
    fireEvent.click(screen.getByRole("tab", { name: /Switches/ }));
    expect(within(row(1)).getByText("Door open")).toBeInTheDocument();
    expect(project.log).toEqual([]);
  });

  it("opens on the variables and searches for usages of the selected kind", async () => {
    const { onOpenGlobalSearch } = await screenFor(SYSTEM, "variables");
    expect(within(row(1)).getByText("Steps")).toBeInTheDocument();
    fireEvent.click(within(row(1)).getByTitle("Find usages in project"));
    expect(onOpenGlobalSearch).toHaveBeenCalledWith("variable", 1);
  });

  it("moves with the arrow keys and renames the selected row with Enter", async () => {
    await screenFor();
    const list = screen.getByRole("listbox");
    expect(row(1)).toHaveAttribute("aria-selected", "true");
    fireEvent.keyDown(list, { key: "ArrowDown" });
    fireEvent.keyDown(list, { key: "Enter" });
    expect(within(row(2)).getByPlaceholderText("Enter name...")).toBeInTheDocument();
  });

  it("shows the load error of an unreadable System.yaml and writes nothing", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await screenFor("");
    await renameRow(1, "A");
    expect(screen.getByRole("status")).toHaveTextContent(/empty or does not hold a mapping/);
    expect(project.files.get(SYSTEM_PATH)).toBe("");
    vi.mocked(console.error).mockRestore();
  });
});
