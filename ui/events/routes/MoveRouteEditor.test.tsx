import { cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, describe, expect, it as test, vi } from "vitest";
import type { EngineType } from "../../foundation/model";
import { MoveRouteEditor, type MoveRouteEditorProps } from "./MoveRouteEditor";

// These render whole dialogs; on a machine busy with other work they take a while.
vi.setConfig({ testTimeout: 20_000 });
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function open(props: Partial<MoveRouteEditorProps> & { engine?: EngineType } = {}) {
  const onSave = vi.fn();
  const onClose = vi.fn();
  const { engine = "vxace", ...rest } = props;
  render(
    <MoveRouteEditor
      route={{ repeat: true, skippable: false, wait: false, list: [{ code: 0, parameters: [] }] }}
      context={{ engineType: engine, switches: [null, "Door"] }}
      targetName="Player"
      onSave={onSave}
      onClose={onClose}
      {...rest}
    />,
  );
  return { onSave, onClose };
}

const steps = () =>
  within(screen.getByRole("listbox"))
    .queryAllByRole("option")
    .map((row) => row.textContent);
const ok = () => fireEvent.click(screen.getByRole("button", { name: "OK" }));
const button = (name: string) => screen.getByRole("button", { name });
const tool = (name: string) => within(screen.getByRole("toolbar")).getByRole("button", { name });
const palette = (name: string) => within(screen.getByRole("tabpanel")).getByRole("button", { name });

describe("MoveRouteEditor", () => {
  test("an empty route: the notice, then a palette step appended and selected", () => {
    open();
    expect(screen.getByText("Autonomous Movement Route")).toBeInTheDocument();
    expect(screen.getByText("No movement commands defined. Add commands from the palette.")).toBeInTheDocument();
    expect(screen.getByText("0 commands")).toBeInTheDocument();
    expect(tool("Delete")).toBeDisabled();
    expect(tool("Clear All")).toBeDisabled();
    fireEvent.click(palette("Move Down"));
    fireEvent.click(screen.getByRole("tab", { name: "Options & Special" }));
    fireEvent.click(palette("Switch ON..."));
    expect(steps()).toEqual(["1.Move Down", "2.Switch [1 (Door)] = ON"]);
    expect(screen.getAllByRole("option")[1]).toHaveAttribute("aria-selected", "true");
    expect(screen.getByText("2 commands")).toBeInTheDocument();
  });

  test("a page route hands back every key, wait and unknown ones included, and shows no wait flag", () => {
    const route = {
      repeat: false,
      skippable: false,
      wait: true,
      future: [1],
      list: [{ code: 4, parameters: [] }, null, { code: 0, parameters: [] }, { code: 1 }, { code: 0 }],
    };
    const { onSave } = open({ route });
    expect(screen.queryByLabelText("Wait for Completion")).toBeNull();
    fireEvent.click(screen.getByLabelText("Skip If Cannot Move"));
    ok();
    expect(onSave).toHaveBeenCalledWith({
      repeat: false,
      skippable: true,
      wait: true,
      future: [1],
      list: [
        { code: 4, parameters: [] },
        { code: 1, parameters: [] },
        { code: 0, parameters: [] },
      ],
    });
  });

  test.each<[EngineType, boolean]>([
    ["vxace", true],
    ["vx", true],
    ["xp", false],
  ])("a command route on %s: wait flag shown and written: %s", (engine, writes) => {
    const { onSave } = open({
      engine,
      isEventCommand: true,
      route: { repeat: false, skippable: false, list: [{ code: 0 }] },
    });
    expect(screen.getByText("Set Movement Route")).toBeInTheDocument();
    expect(screen.getByText("Target: Player")).toBeInTheDocument();
    if (writes) fireEvent.click(screen.getByLabelText("Wait for Completion"));
    else expect(screen.queryByLabelText("Wait for Completion")).toBeNull();
    ok();
    const saved = onSave.mock.calls[0][0];
    expect("wait" in saved).toBe(writes);
    if (writes) expect(saved.wait).toBe(true);
  });

  test("Move Up then OK saves the new order; Cancel discards every change", () => {
    const route = {
      repeat: true,
      skippable: false,
      list: [
        { code: 1, parameters: [] },
        { code: 2, parameters: [] },
        { code: 0, parameters: [] },
      ],
    };
    const first = open({ route });
    fireEvent.click(screen.getByText("Move Left"));
    fireEvent.click(tool("Move Up"));
    expect(steps()).toEqual(["1.Move Left", "2.Move Down"]);
    ok();
    expect(first.onSave.mock.calls[0][0].list.map((s: { code: number }) => s.code)).toEqual([2, 1, 0]);
    cleanup();

    const second = open({ route });
    fireEvent.click(tool("Delete"));
    fireEvent.click(screen.getByText("Cancel"));
    expect(second.onClose).toHaveBeenCalled();
    expect(second.onSave).not.toHaveBeenCalled();
    expect(route.list).toHaveLength(3);
  });

  test("Clear All asks first and acts only on OK", async () => {
    const route = {
      list: [
        { code: 1, parameters: [] },
        { code: 0, parameters: [] },
      ],
    };
    const confirm = vi.spyOn(window, "confirm").mockReturnValue(false);
    open({ route });
    fireEvent.click(tool("Clear All"));
    await waitFor(() => expect(confirm).toHaveBeenCalledWith("Clear all movement commands from this route?"));
    expect(steps()).toEqual(["1.Move Down"]);
    confirm.mockReturnValue(true);
    fireEvent.click(tool("Clear All"));
    await waitFor(() => expect(steps()).toEqual([]));
  });

  test.each<[EngineType, string, string]>([
    ["xp", "1.Wait: 30f (1.5s)", "1.50s"],
    ["vx", "1.Wait: 30f (0.5s)", "0.50s"],
    ["vxace", "1.Wait: 30f (0.5s)", "0.50s"],
  ])("on %s the wait's line and its form read the engine's seconds", (engine, line, seconds) => {
    open({ engine, route: { list: [{ code: 15, parameters: [30] }, { code: 0 }] } });
    expect(steps()[0]).toBe(line);
    expect(screen.getByText(seconds)).toBeInTheDocument();
  });

  test("step forms: the wait stores at least 1, a jump keeps the other offset, presets set frames", () => {
    const route = { list: [{ code: 15, parameters: [90] }, { code: 14, parameters: [2, -1] }, { code: 0 }] };
    const { onSave } = open({ route });
    expect(screen.getByText("Command Parameters #1")).toBeInTheDocument();
    const frames = screen.getByLabelText("Frames:");
    fireEvent.change(frames, { target: { value: "0" } });
    expect(steps()[0]).toBe("1.Wait: 1f (0.0s)");
    fireEvent.change(frames, { target: { value: "" } });
    expect(steps()[0]).toBe("1.Wait: 1f (0.0s)");
    fireEvent.click(button("120f"));
    fireEvent.click(screen.getByText("Jump (X: +2, Y: -1)"));
    fireEvent.change(screen.getByLabelText("Y Offset:"), { target: { value: "x" } });
    ok();
    expect(onSave.mock.calls[0][0].list).toEqual([
      { code: 15, parameters: [120] },
      { code: 14, parameters: [2, 0] },
      { code: 0, parameters: [] },
    ]);
  });

  test.each<[EngineType, string, number]>([
    ["xp", "6: Highest", 6],
    ["vxace", "5: Highest", 5],
  ])(
    "on %s the palette's last frequency is %s, and the step's form offers frequencies up to it",
    (engine, last, top) => {
      const { onSave } = open({ engine });
      fireEvent.click(screen.getByRole("tab", { name: "Speed & Freq" }));
      // Six speeds, then the frequencies.
      const buttons = within(screen.getByRole("tabpanel")).getAllByRole("button");
      expect([buttons.length, buttons.at(-1)?.textContent]).toEqual([6 + top, last]);
      fireEvent.click(palette(last));
      const choice = screen.getByLabelText("Frequency:") as HTMLSelectElement;
      expect([...choice.options].map((option) => Number(option.value))).toEqual(
        Array.from({ length: top }, (_, i) => i + 1),
      );
      ok();
      expect(onSave.mock.calls[0][0].list).toEqual([
        { code: 30, parameters: [top] },
        { code: 0, parameters: [] },
      ]);
    },
  );
});
