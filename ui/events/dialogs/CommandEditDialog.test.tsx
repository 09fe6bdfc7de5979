import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it as test, vi } from "vitest";
import type { EngineType, CommandContext } from "../../foundation/model";
import { CommandEditDialog } from "./CommandEditDialog";

// These render whole dialogs; on a machine busy with other work they take a while.
vi.setConfig({ testTimeout: 20_000 });
afterEach(cleanup);

function edit(
  c: number,
  p: unknown,
  engine: EngineType = "vxace",
  extra: Partial<CommandContext> = {},
  i: unknown = 0,
) {
  const onSave = vi.fn();
  const context: CommandContext = {
    engineType: engine,
    switches: [null, "Door", "Gate", "Lamp", "Well", "Bell", "Key", "Map", "Boat"],
    variables: [null, "Gold", "Steps"],
    ...extra,
  };
  render(<CommandEditDialog command={{ c, i, p }} context={context} onSave={onSave} onClose={() => {}} />);
  const apply = () => {
    fireEvent.click(screen.getByRole("button", { name: "Apply Changes" }));
    return onSave.mock.calls.at(-1)?.[0]?.p as unknown[];
  };
  return { onSave, apply };
}

const field = (label: string) => screen.getByLabelText(label);
const type = (label: string, value: string) => fireEvent.change(field(label), { target: { value } });
const choose = (label: string, option: string) => {
  const select = field(label) as HTMLSelectElement;
  const value = [...select.options].find((o) => o.textContent === option)!.value;
  fireEvent.change(select, { target: { value } });
};
/** Picks an id through a data picker field (the one shown under the label). */
function pick(label: string, id: number) {
  const box = screen.getByText(label).parentElement!;
  fireEvent.click(within(box).getByRole("button"));
  fireEvent.doubleClick(document.querySelector(`[data-row-id="${id}"]`)!);
}

describe("CommandEditDialog", () => {
  test("Apply without edits: the same parameters, a missing indent as 0, parameters that are no list as they were", () => {
    const p = [30];
    const first = edit(230, p, "vxace", {}, undefined);
    expect(first.apply()).toBe(p);
    expect(first.onSave.mock.calls[0][0].i).toBe(0);
    cleanup();
    expect(edit(999, "odd").apply()).toBe("odd");
    expect(screen.getByText("Code 999")).toBeInTheDocument();
    expect(screen.getByText("Edit: Command #999")).toBeInTheDocument();
  });

  test.each<[string, number, unknown[], EngineType, string]>([
    ["Show Text with one text on VX Ace", 101, ["Hello"], "vxace", "Text Line Content:"],
    ["Show Text's window on VX Ace", 101, ["", 0, 0, 2], "vxace", "Face Graphic Name:"],
    ["Show Text on XP", 101, ["Hi"], "xp", "Text Line Content:"],
    ["a text line", 401, ["Hi"], "vx", "Text Line Content:"],
    ["a script line", 655, ["x"], "vxace", "Ruby Script Content:"],
    ["XP's Change Fog Tone", 205, [{ r: 0, g: 0, b: 0, a: 0 }, 60], "xp", "Command Parameters:"],
    ["VX Ace's Set Movement Route", 205, [0, { list: [{ code: 0 }] }], "vxace", "Target Character:"],
    ["XP's Set Movement Route", 209, [0, { list: [{ code: 0 }] }], "xp", "Target Character:"],
    ["a Conditional Branch", 111, [0, 1, 0], "vxace", "Command Parameters:"],
    ["a Comment", 108, ["note"], "vxace", "Command Parameters:"],
    ["Play SE", 250, [{ name: "Decision1", volume: 80, pitch: 100 }], "vxace", "Audio File Name:"],
  ])("%s opens its form", (_name, code, p, engine, label) => {
    edit(code, p, engine);
    expect(screen.getByText(label)).toBeInTheDocument();
  });

  test("the generic list shows a tone as JSON text and stores an edit parsed", () => {
    const { apply } = edit(205, [{ r: 0, g: 0, b: 0, a: 0 }, 60], "xp");
    const tone = field("[0]:") as HTMLTextAreaElement;
    expect(tone.value).toBe('{"r":0,"g":0,"b":0,"a":0}');
    fireEvent.change(tone, { target: { value: '{"r":-68,"g":0,"b":0,"a":0}' } });
    expect(apply()).toEqual([{ r: -68, g: 0, b: 0, a: 0 }, 60]);
  });

  test("generic fields keep kinds; what cannot be stored is refused and Apply waits", () => {
    const { apply } = edit(119, ["label1", 3, ["Yes"]]);
    type("[0]:", "12");
    type("[1]:", "12");
    type("[2]:", '["Yes",');
    expect(screen.getByRole("alert")).toHaveTextContent("Enter a JSON list, such as [1, 2].");
    expect(screen.getByRole("button", { name: "Apply Changes" })).toBeDisabled();
    type("[2]:", '["Yes","No"]');
    fireEvent.click(screen.getByRole("button", { name: "+ Add Parameter" }));
    choose("Kind", "Number");
    expect(screen.getByRole("alert")).toHaveTextContent("Enter a number.");
    type("[3]:", "4");
    fireEvent.click(screen.getAllByRole("button", { name: "Remove parameter" })[1]);
    expect(apply()).toEqual(["12", ["Yes", "No"], 4]);
  });

  test("a weather Symbol is edited as its text", () => {
    const { apply } = edit(236, ["rain", 5, 60, true]);
    type("[0]:", "storm");
    expect(apply()).toEqual(["storm", 5, 60, true]);
  });

  test("Show Text: Top stores 0; a value no option carries is shown and kept", () => {
    const { apply } = edit(101, ["Actor1", 2, 7, 2]);
    expect(screen.getByRole("option", { name: "Other: 7" })).toBeInTheDocument();
    choose("Position:", "Top");
    expect(apply()).toEqual(["Actor1", 2, 7, 0]);
  });

  test("Control Switches keep the start at or below the end", () => {
    const { apply } = edit(121, [5, 5, 0]);
    pick("End Switch:", 3);
    expect(apply()).toEqual([3, 3, 0]);
    pick("Start Switch:", 8);
    expect(apply()).toEqual([8, 8, 0]);
    pick("Start Switch:", 2);
    fireEvent.click(screen.getByRole("button", { name: "OFF" }));
    expect(apply()).toEqual([2, 8, 1]);
  });

  test("Control Variables: the target is the whole range; other operands are shown as they are", () => {
    const random = edit(122, [1, 1, 0, 2, 1, 6]);
    expect(screen.getByRole("option", { name: "Other: 2" })).toBeInTheDocument();
    expect(screen.queryByText("Constant Value:")).toBeNull();
    type("[5]:", "9");
    pick("Target Variable:", 2);
    expect(random.apply()).toEqual([2, 2, 0, 2, 1, 9]);
    cleanup();

    const script = edit(122, [1, 1, 1, 4, "$game_party.steps"]);
    expect((field("[4]:") as HTMLInputElement).value).toBe("$game_party.steps");
    choose("Operation:", "Add (+)");
    expect(script.apply()).toEqual([1, 1, 1, 4, "$game_party.steps"]);
    cleanup();

    const constant = edit(122, [1, 1, 0, 0, 5]);
    type("Constant Value:", "12");
    choose("Operand:", "Variable");
    pick("Source Variable:", 2);
    expect(constant.apply()).toEqual([1, 1, 0, 1, 2]);
  });

  test("Self Switch: channel and state", () => {
    const { apply } = edit(123, ["A", 0]);
    fireEvent.click(screen.getByRole("button", { name: "C" }));
    fireEvent.click(screen.getByRole("button", { name: "OFF" }));
    expect(apply()).toEqual(["C", 1]);
  });

  test.each<[string, number, EngineType, [string, string][], unknown[], unknown[]]>([
    ["Wait 0 stores 1", 230, "vxace", [["Wait Duration:", "0"]], [60], [1]],
    ["XP's Wait counts twentieths of a second", 106, "xp", [], [60], [60]],
    [
      "picture scale 0 stores 100, opacity 300 stores 255, number 150 stores 100",
      231,
      "vxace",
      [
        ["Scale Width (%):", "0"],
        ["Opacity (0 - 255):", "300"],
        ["Picture ID (1 - 100):", "150"],
      ],
      [1, "", 0, 0, 0, 0, 100, 100, 255, 0],
      [100, "", 0, 0, 0, 0, 100, 100, 255, 0],
    ],
    [
      "Transfer coordinates read as integers",
      201,
      "vxace",
      [
        ["X Coordinate:", "7"],
        ["Y Coordinate:", "x"],
      ],
      [0, 1, 10, 10, 2, 0],
      [0, 1, 7, 0, 2, 0],
    ],
  ])("%s", (_name, code, engine, typing, p, stored) => {
    const { apply } = edit(code, p, engine);
    for (const [label, text] of typing) type(label, text);
    expect(apply()).toEqual(stored);
    if (code === 106) expect(screen.getByText("60 frames (3.00s)")).toBeInTheDocument();
  });

  test.each<[EngineType, unknown[], string[] | null]>([
    ["xp", [0, 1, 10, 10, 2, 0], ["Normal", "None (Instant)"]],
    ["vx", [0, 1, 10, 10, 2], null],
    ["vxace", [0, 1, 10, 10, 2, 0], ["Black Screen", "White Screen", "None (Instant)"]],
  ])("Transfer Player on %s: the engine's fades, none on VX, whose transfer keeps its five", (engine, p, fades) => {
    const { apply } = edit(201, p, engine);
    const fade = screen.queryByLabelText("Fade Transition:") as HTMLSelectElement | null;
    expect(fade && [...fade.options].map((option) => option.textContent)).toEqual(fades);
    type("X Coordinate:", "7");
    expect(apply()).toEqual([0, 1, 7, ...p.slice(3)]);
  });

  test("Show Picture by variables shows variables 1 and 2; blend 2 reads Subtract", () => {
    edit(231, [1, "", 0, 1, null, null, 100, 100, 255, 2]);
    expect(screen.getByText("X Variable:").parentElement).toHaveTextContent("#0001");
    expect(screen.getByText("Y Variable:").parentElement).toHaveTextContent("#0002");
    expect((field("Blend Mode:") as HTMLSelectElement).selectedOptions[0].textContent).toBe("Subtract");
  });

  test("sounds: the volume keeps the other keys; a bare name becomes a sound", () => {
    const first = edit(241, [{ name: "Town", volume: 100, pitch: 90, extra: 1 }]);
    fireEvent.change(field("Volume: 100%"), { target: { value: "60" } });
    expect(first.apply()).toEqual([{ name: "Town", volume: 60, pitch: 90, extra: 1 }]);
    cleanup();
    const bare = edit(245, ["Rain"]);
    fireEvent.change(field("Pitch: 100%"), { target: { value: "120" } });
    expect(bare.apply()).toEqual([{ name: "Rain", pitch: 120 }]);
  });

  test("a route without a wait flag reads as no wait, as the engines read it", () => {
    edit(205, [0, { repeat: true, skippable: false, list: [{ code: 0 }] }], "vxace");
    expect(screen.getByText("Wait for Completion:", { exact: false })).toHaveTextContent("No");
    expect(screen.getByText("(Empty movement route — click Route... to configure)")).toBeInTheDocument();
  });

  test.each<[EngineType, number, boolean]>([
    ["vxace", 205, true],
    ["xp", 209, false],
  ])("the route form on %s shows the steps and flags, and stores the edited route", (engine, code, wait) => {
    const route = {
      repeat: false,
      skippable: true,
      wait: true,
      list: [
        { code: 1, parameters: [] },
        { code: 0, parameters: [] },
      ],
    };
    const { apply } = edit(code, [3, route], engine);
    expect(screen.getByText("1. Move Down")).toBeInTheDocument();
    expect(screen.getByText("Skip If Cannot Move:", { exact: false })).toHaveTextContent("Yes");
    expect(screen.queryByText("Wait for Completion:", { exact: false }) !== null).toBe(wait);
    expect((field("Event ID:") as HTMLInputElement).value).toBe("3");
    fireEvent.click(screen.getByRole("button", { name: "Set Movement Route..." }));
    expect(screen.getByText("Target: Event #3")).toBeInTheDocument();
    fireEvent.click(within(screen.getByRole("tabpanel")).getByRole("button", { name: "Move Up" }));
    fireEvent.click(screen.getByRole("button", { name: "OK" }));
    expect(screen.queryByText("Set Movement Route")).toBeNull();
    const saved = apply();
    expect(saved[0]).toBe(3);
    expect((saved[1] as { list: { code: number }[] }).list.map((s) => s.code)).toEqual([1, 4, 0]);
    expect("wait" in (saved[1] as object)).toBe(true);
  });
});
