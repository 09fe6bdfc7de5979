import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it as test, vi } from "vitest";
import { installFakeBridge, removeFakeBridge } from "../../foundation/testing/fakeBridge";
import { DataPickerDialog, type DataPickerDialogProps } from "./DataPickerDialog";
import { DataPickerField } from "./DataPickerField";
import type { CommandContext } from "../../foundation/model";

function deferred() {
  let resolve!: () => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<void>((yes, no) => {
    resolve = yes;
    reject = no;
  });
  return { promise, resolve, reject };
}

function open(props: Partial<DataPickerDialogProps> = {}) {
  const onSelect = vi.fn();
  const onClose = vi.fn();
  const context: CommandContext = { switches: [null, "Door", "", "Gate"] };
  render(
    <DataPickerDialog
      isOpen
      type="switch"
      selectedId={1}
      context={context}
      onSelect={onSelect}
      onClose={onClose}
      {...props}
    />,
  );
  return { onSelect, onClose };
}

const row = (id: number) => document.querySelector(`[data-row-id="${id}"]`) as HTMLElement;
const listbox = () => screen.getByRole("listbox");

afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.useRealTimers();
});

describe("DataPickerDialog", () => {
  test("shows nothing while closed", () => {
    open({ isOpen: false });
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("lists rows with a count, chips and a footer, and chooses by click, keys and double click", () => {
    const { onSelect, onClose } = open({
      selectedId: 3,
      context: { switches: [null, "Door", "", "Gate", ...Array(40).fill("")] },
    });
    expect(screen.getByText("Select Switch")).toBeInTheDocument();
    expect(screen.getByText("43 total")).toBeInTheDocument();
    expect(screen.getAllByRole("button", { name: /^\d+ - \d+$/ }).map((b) => b.textContent)).toEqual([
      "1 - 20",
      "21 - 40",
      "41 - 43",
    ]);
    expect(screen.getByRole("button", { name: "Select #0003" })).toBeInTheDocument();

    fireEvent.click(screen.getByRole("button", { name: "21 - 40" }));
    expect(listbox().querySelectorAll('[role="option"]')).toHaveLength(20);
    fireEvent.click(screen.getByRole("button", { name: "All" }));

    fireEvent.click(row(2));
    expect(row(2)).toHaveAttribute("aria-selected", "true");
    fireEvent.keyDown(listbox(), { key: "ArrowDown" });
    expect(row(3)).toHaveAttribute("aria-selected", "true");
    fireEvent.keyDown(listbox(), { key: "Enter" });
    expect(onSelect).toHaveBeenLastCalledWith(3);
    expect(onClose).toHaveBeenCalledTimes(1);

    fireEvent.doubleClick(row(4));
    expect(onSelect).toHaveBeenLastCalledWith(4);
    fireEvent.click(screen.getByRole("button", { name: "Select #0003" }));
    expect(onSelect).toHaveBeenLastCalledWith(3);
  });

  test("renders the rows near the view only, and follows the keys beyond them", () => {
    const { onSelect } = open({ context: { switches: [null, ...Array(4999).fill(""), "Last"] } });
    expect(listbox().querySelectorAll('[role="option"]').length).toBeLessThan(50);
    fireEvent.keyDown(listbox(), { key: "End" });
    expect(row(5000)).toHaveAttribute("aria-selected", "true");
    expect(row(1)).toBeNull();
    fireEvent.keyDown(listbox(), { key: "Enter" });
    expect(onSelect).toHaveBeenCalledWith(5000);
  });

  test("filters, shows the empty state and adds slots that are not written", () => {
    open({ context: { switches: [null, "Door"], onRenameSwitch: vi.fn() } });
    fireEvent.click(screen.getByRole("button", { name: "Add 10 More Slots" }));
    expect(screen.getByText("30 total")).toBeInTheDocument();
    const filter = screen.getByPlaceholderText("Filter switches by name or #ID (e.g. 12, quest)...");
    fireEvent.change(filter, { target: { value: "0030" } });
    expect(listbox().querySelectorAll('[role="option"]')).toHaveLength(1);
    expect(screen.queryByRole("button", { name: "Add 10 More Slots" })).toBeNull();
    fireEvent.change(filter, { target: { value: "<b>nope</b>" } });
    expect(screen.getByText('No switches found matching "<b>nope</b>"')).toBeInTheDocument();
    fireEvent.click(within(listbox()).getByRole("button", { name: "Clear filter" }));
    expect(filter).toHaveValue("");
  });

  test("shows Saved only after the rename is written", async () => {
    const write = deferred();
    const onRenameSwitch = vi.fn(() => write.promise);
    open({ context: { switches: [null, "Door", ""], onRenameSwitch } });
    fireEvent.click(within(row(2)).getByText("[Unnamed - Click to name]"));
    const box = within(row(2)).getByPlaceholderText("Enter name...");
    fireEvent.change(box, { target: { value: "  Lever  " } });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(onRenameSwitch).toHaveBeenCalledWith(2, "Lever");
    expect(within(row(2)).getByText("Lever")).toBeInTheDocument();
    expect(screen.queryByText("Saved")).toBeNull();
    await act(async () => write.resolve());
    expect(within(row(2)).getByText("Saved")).toBeInTheDocument();
  });

  test("puts the old name back and shows the error when the rename fails", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const write = deferred();
    open({ context: { switches: [null, "Door"], onRenameSwitch: () => write.promise } });
    fireEvent.click(within(row(1)).getByText("Door"));
    const box = within(row(1)).getByPlaceholderText("Enter name...");
    fireEvent.change(box, { target: { value: "Hatch" } });
    fireEvent.blur(box);
    expect(within(row(1)).getByText("Hatch")).toBeInTheDocument();
    await act(async () => write.reject("Failed to write System.yaml: disk full"));
    expect(within(row(1)).getByText("Door")).toBeInTheDocument();
    expect(within(row(1)).getByRole("alert")).toHaveTextContent(
      "Rename failed: Failed to write System.yaml: disk full",
    );
    expect(screen.queryByText("Saved")).toBeNull();
    expect(errors).toHaveBeenCalledWith("Failed to save rename:", "Failed to write System.yaml: disk full");
    errors.mockRestore();
  });

  test("offers no rename without a callback, or for a type that cannot be renamed", () => {
    open({ context: { switches: [null, "Door", ""] } });
    fireEvent.click(within(row(1)).getByText("Door"));
    expect(screen.queryByPlaceholderText("Enter name...")).toBeNull();
    expect(within(row(2)).getByText("[Unnamed]")).toBeInTheDocument();
  });

  test("Escape while renaming cancels the rename and keeps the dialog open", () => {
    const { onClose } = open({ context: { switches: [null, "Door"], onRenameSwitch: vi.fn(async () => {}) } });
    fireEvent.click(within(row(1)).getByText("Door"));
    fireEvent.keyDown(within(row(1)).getByPlaceholderText("Enter name..."), { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.queryByPlaceholderText("Enter name...")).toBeNull();
    expect(within(row(1)).getByText("Door")).toBeInTheDocument();
    fireEvent.keyDown(listbox(), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test("renaming to blanks stores an empty name", async () => {
    const onRenameVariable = vi.fn(async () => {});
    open({ type: "variable", context: { variables: [null, "Steps"], onRenameVariable } });
    fireEvent.click(within(row(1)).getByText("Steps"));
    fireEvent.change(within(row(1)).getByPlaceholderText("Enter name..."), { target: { value: "   " } });
    await act(async () => fireEvent.click(within(row(1)).getByRole("button", { name: "Save Name (Enter)" })));
    expect(onRenameVariable).toHaveBeenCalledWith(1, "");
    expect(within(row(1)).getByText("[Unnamed - Click to name]")).toBeInTheDocument();
  });

  test("reads the project's common events when the context has none", async () => {
    installFakeBridge((cmd, args) => {
      if (cmd === "read_project_file" && args?.relativePath === "YAML/CommonEvents.yaml") {
        return "---\n- null\n- !ruby/object:RPG::CommonEvent\n  id: 1\n  name: Heal\n- !ruby/object:RPG::CommonEvent\n  id: 2\n  name: ''\n";
      }
      throw "unexpected";
    });
    open({ type: "commonEvent", context: { projectPath: "/p", commonEvents: [] } });
    await waitFor(() => expect(within(row(1)).getByText("Heal")).toBeInTheDocument());
    expect(screen.getByText("Select Common Event")).toBeInTheDocument();
  });
});

describe("DataPickerField", () => {
  test("shows the id and name, opens the picker and hands the pick on", () => {
    const onChange = vi.fn();
    render(<DataPickerField type="variable" value={1} onChange={onChange} context={{ variables: [null, "Steps"] }} />);
    const button = screen.getByRole("button", { name: /#0001:\s*Steps/ });
    expect(button).toHaveAttribute("title", "Click to pick or rename variable (current: #0001: Steps)");
    fireEvent.click(button);
    fireEvent.doubleClick(row(5));
    expect(onChange).toHaveBeenCalledWith(5);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  test("stands on row 1 for a value that is not a positive whole number, and stays shut when disabled", () => {
    render(<DataPickerField type="map" value={-3} onChange={vi.fn()} context={{}} disabled />);
    const button = screen.getByRole("button", { name: /#0001:\s*\[Unnamed\]/ });
    fireEvent.click(button);
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
