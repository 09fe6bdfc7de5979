import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it as test, vi } from "vitest";
import type { EngineType } from "../../foundation/model";
import { AddCommandDialog } from "./AddCommandDialog";

// These render whole dialogs; on a machine busy with other work they take a while.
vi.setConfig({ testTimeout: 20_000 });
afterEach(cleanup);

function open(engineType: EngineType = "vxace") {
  const onAddCommand = vi.fn();
  const onClose = vi.fn();
  render(<AddCommandDialog engineType={engineType} onAddCommand={onAddCommand} onClose={onClose} />);
  const box = screen.getByPlaceholderText("Filter commands by name or #ID (e.g. text, 101, switch)...");
  return { onAddCommand, onClose, box };
}

const codes = () =>
  screen
    .getAllByRole("button")
    .map((b) => b.textContent?.match(/^#(\d+)/)?.[1])
    .filter(Boolean)
    .map(Number);

describe("AddCommandDialog", () => {
  test("lists the engine's commands by category, and filters by name or code", () => {
    const { box } = open();
    expect(box).toHaveFocus();
    expect(screen.getByText("83 commands")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("tab", { name: "Flow Control" }));
    expect(codes()).toEqual([108, 111, 112, 113, 115, 117, 118, 119]);
    fireEvent.change(box, { target: { value: "#10" } });
    expect(screen.getByRole("tab", { name: "All" })).toHaveAttribute("aria-selected", "true");
    expect(codes()).toEqual([101, 102, 103, 104, 105, 108]);
    fireEvent.change(box, { target: { value: "zzz" } });
    expect(screen.getByText('No commands found matching "zzz"')).toBeInTheDocument();
  });

  test("Enter inserts the first shown command with its defaults; with nothing shown, nothing", () => {
    const { box, onAddCommand } = open();
    fireEvent.change(box, { target: { value: "zzz" } });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(onAddCommand).not.toHaveBeenCalled();
    fireEvent.change(box, { target: { value: "weather" } });
    fireEvent.keyDown(box, { key: "Enter" });
    expect(onAddCommand).toHaveBeenCalledWith({ i: 0, c: 236, p: ["none", 5, 60, true] });
  });

  test("Enter and Escape that end an input-method composition neither insert nor close", () => {
    const { box, onAddCommand, onClose } = open();
    fireEvent.change(box, { target: { value: "text" } });
    fireEvent.keyDown(box, { key: "Enter", isComposing: true });
    fireEvent.keyDown(box, { key: "Enter", keyCode: 229 });
    fireEvent.keyDown(box, { key: "Escape", isComposing: true });
    expect(onAddCommand).not.toHaveBeenCalled();
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(box, { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  test.each<[EngineType, number, number]>([
    ["xp", 209, 205],
    ["vxace", 205, 209],
  ])("on %s offers %i for the route, not %i", (engine, offered, absent) => {
    const { box, onAddCommand } = open(engine);
    fireEvent.change(box, { target: { value: "movement route" } });
    expect(codes()).toEqual([offered]);
    expect(codes()).not.toContain(absent);
    fireEvent.click(screen.getByText("Set Movement Route"));
    expect(onAddCommand.mock.calls[0][0].c).toBe(offered);
  });
});
