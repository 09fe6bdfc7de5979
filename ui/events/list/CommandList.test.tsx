import { act as settle, cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it as test, vi } from "vitest";
import type { EventCommand } from "../structure/commandLines";
import { checkCommandList } from "../structure/listStructure";
import { L, fixture, shape } from "../structure/testFixture";
import { CommandList, type CommandListProps } from "./CommandList";
import type { CommandContext } from "../../foundation/model";

// These render whole dialogs; on a machine busy with other work they take a while.
vi.setConfig({ testTimeout: 20_000 });
afterEach(cleanup);
// The lines are windowed by the list's height; jsdom lays nothing out, so it is given one.
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(900);
});

const VXACE: CommandContext = { engineType: "vxace", switches: [null, "Door"] };

/** The list kept by an owner, as the editors keep it. */
function Owner({
  initial,
  onList,
  ...props
}: Partial<CommandListProps> & { initial: unknown; onList: (list: EventCommand[]) => void }) {
  const [list, setList] = useState(initial);
  return (
    <CommandList
      list={list}
      context={VXACE}
      onChangeList={(next) => {
        setList(next);
        onList(next);
      }}
      {...props}
    />
  );
}

function mount(initial: unknown, props: Partial<CommandListProps> = {}) {
  const onList = vi.fn<(list: EventCommand[]) => void>();
  render(<Owner initial={initial} onList={onList} {...props} />);
  const last = () => onList.mock.calls.at(-1)?.[0];
  return { onList, last };
}

const row = (k: number) => document.querySelector(`[data-line="${k}"]`) as HTMLElement;
const shownLines = () =>
  [...document.querySelectorAll("[data-line]")].map((el) => Number(el.getAttribute("data-line")));
/** A line's actions, drawn once the pointer is on the line. */
const actionsOf = (k: number) => {
  fireEvent.mouseEnter(row(k));
  return within(row(k));
};
const act = (k: number, title: string) => fireEvent.click(actionsOf(k).getByRole("button", { name: title }));
// Plain look-ups: the names of hundreds of buttons are slow to compute.
const dialogs = () => [...document.querySelectorAll('[role="dialog"]')] as HTMLElement[];
const chooseCommand = (name: string) => fireEvent.click(within(dialogs()[0]).getByText(name));

describe("CommandList", () => {
  test("an empty list shows the end command and a count of 0; Add Command inserts with structure", () => {
    const { last } = mount([]);
    expect(screen.getByText("Command Sequence")).toHaveTextContent("Command Sequence (0)");
    expect(shownLines()).toEqual([0]);
    fireEvent.click(screen.getByText("Add Command"));
    chooseCommand("Show Text");
    expect(dialogs()).toEqual([]);
    expect(last()).toEqual([
      { i: 0, c: 101, p: ["", 0, 0, 2] },
      { c: 401, i: 0, p: [""] },
      { i: 0, c: 0, p: [] },
    ]);
  });

  test("a list in the long form shows as the short one and comes back in the short form", () => {
    const { last } = mount([{ code: 230, indent: 0, parameters: [90], extra: 1 }]);
    expect(row(0)).toHaveTextContent("Wait");
    expect(row(0)).toHaveTextContent("90 frames (1.5s)");
    act(0, "Duplicate");
    expect(last()).toEqual([
      { c: 230, i: 0, p: [90] },
      { c: 230, i: 0, p: [90] },
      { i: 0, c: 0, p: [] },
    ]);
  });

  test("inserting above a line takes its indent; a double click on the end command inserts at the end", () => {
    const { last } = mount(fixture());
    act(6, "Insert command above");
    chooseCommand("Exit Event Processing");
    expect(last()![6]).toEqual({ c: 115, i: 2, p: [] });
    fireEvent.doubleClick(row(last()!.length - 1));
    chooseCommand("Exit Event Processing");
    expect(shape(last()!.slice(-2))).toBe("115/0 0/0");
    expect(checkCommandList(last()!, "vxace")).toEqual([]);
  });

  test("a double click opens the command dialog; its result replaces the line", () => {
    const { last } = mount([L(230, 0, 60)]);
    fireEvent.doubleClick(row(0));
    fireEvent.change(screen.getByLabelText("Wait Duration:"), { target: { value: "120" } });
    fireEvent.click(screen.getByText("Apply Changes"));
    expect(last()![0]).toEqual({ c: 230, i: 0, p: [120] });
  });

  test("folds: a branch through its End Branch, its Else alone, counted badges, Collapse and Expand All", () => {
    mount(fixture());
    fireEvent.click(within(row(15)).getByRole("button", { name: "Collapse block" }));
    expect(shownLines().slice(0, 18)).toEqual([...Array(16).keys(), 25, 26]);
    expect(row(15)).toHaveTextContent("+5 commands");
    fireEvent.click(within(row(3)).getByRole("button", { name: "Collapse block" }));
    expect(shownLines()).toEqual([0, 1, 2, 3, 25, 26, 27, 28, 29, 30, 31, 32, 33]);
    expect(row(3)).toHaveTextContent("+12 commands");
    fireEvent.click(screen.getByText("Collapse All"));
    expect(shownLines()).toEqual([0, 1, 2, 3, 25, 26, 28, 30, 31, 32, 33]);
    fireEvent.click(screen.getByText("Expand All"));
    expect(shownLines()).toHaveLength(34);
    fireEvent.click(within(row(26)).getByRole("button", { name: "Collapse block" }));
    expect(row(26)).toHaveTextContent("+0 commands");
    fireEvent.click(within(row(5)).getByRole("button", { name: "Collapse block" }));
    expect(row(5)).toHaveTextContent("+2 commands");
    expect(screen.getByText("Collapse All")).toBeInTheDocument();
  });

  test("Move Up is disabled on the first line, Move Down on the last real command; folds stay by position", () => {
    const { last } = mount([L(230, 0, 1), L(112, 0), L(230, 1, 2), L(0, 1), L(413, 0), L(230, 0, 3)]);
    expect(actionsOf(0).getByRole("button", { name: "Move Up" })).toBeDisabled();
    expect(actionsOf(5).getByRole("button", { name: "Move Down" })).toBeDisabled();
    expect(actionsOf(4).getByRole("button", { name: "Delete Command" })).toBeDisabled();
    fireEvent.click(within(row(1)).getByRole("button", { name: "Collapse block" }));
    act(0, "Move Down");
    expect(shape(last())).toBe("112/0 230/1 230/1 0/1 413/0 230/0 0/0");
    expect(shownLines()).toEqual([0, 1, 2, 3, 4, 5, 6]);
    act(1, "Move Up");
    expect(shape(last())).toBe("230/0 112/0 230/1 0/1 413/0 230/0 0/0");
    expect(within(row(1)).getByRole("button", { name: "Expand block" })).toBeInTheDocument();
    expect(shownLines()).toEqual([0, 1, 5, 6]);
  });

  test("a line's actions are drawn on the line under the pointer and the one holding the focus", () => {
    mount([L(230, 0, 1), L(230, 0, 2), L(230, 0, 3)]);
    const drawn = () =>
      shownLines().filter((k) => within(row(k)).queryByRole("button", { name: "Edit Command" }) !== null);
    expect(drawn()).toEqual([]);
    fireEvent.mouseEnter(row(1));
    expect(drawn()).toEqual([1]);
    fireEvent.mouseEnter(row(3));
    expect(drawn()).toEqual([]);
    // The keyboard reaches a line, then its actions.
    settle(() => row(2).focus());
    expect(drawn()).toEqual([2]);
    settle(() => within(row(2)).getByRole("button", { name: "Duplicate" }).focus());
    expect(drawn()).toEqual([2]);
    fireEvent.mouseEnter(row(0));
    expect(drawn()).toEqual([0, 2]);
    fireEvent.mouseLeave(screen.getByRole("list"));
    expect(drawn()).toEqual([2]);
    settle(() => row(1).focus());
    expect(drawn()).toEqual([1]);
  });

  test("read-only: no insert button, no line actions, no double click", () => {
    const onChangeList = vi.fn();
    render(
      <CommandList list={[L(230, 0, 60)]} context={VXACE} onChangeList={onChangeList} readOnly title="Commands" />,
    );
    expect(screen.getByText("Commands")).toBeInTheDocument();
    expect(screen.queryByRole("button", { name: "Add Command" })).toBeNull();
    expect(actionsOf(0).queryByRole("button", { name: "Edit Command" })).toBeNull();
    expect(row(0)).not.toHaveAttribute("tabindex");
    fireEvent.doubleClick(row(0));
    fireEvent.doubleClick(row(1));
    expect(dialogs()).toEqual([]);
  });

  test("a wide event warns at its self switches and in the header", () => {
    render(
      <CommandList list={[L(123, 0, "A", 0), L(230, 0, 60)]} context={VXACE} onChangeList={() => {}} isWideEvent />,
    );
    expect(screen.getAllByRole("img", { name: "Self Switch Warning" })).toHaveLength(2);
    expect(within(row(0)).getByRole("img", { name: "Self Switch Warning" })).toBeInTheDocument();
    cleanup();
    render(<CommandList list={[L(123, 0, "A", 0)]} context={VXACE} onChangeList={() => {}} />);
    expect(screen.queryByRole("img", { name: "Self Switch Warning" })).toBeNull();
  });

  test("broken lists show every line and fold by indentation, and nothing throws", () => {
    const broken = [
      null,
      L(411, 0),
      L(230, 1, 1),
      { c: "x", i: "y", p: 5 },
      L(111, 0, 0, 1, 0),
      L(230, 1, 2),
      L(230, 0, 3),
    ];
    mount(broken);
    expect(shownLines()).toEqual([0, 1, 2, 3, 4, 5, 6, 7]);
    fireEvent.click(within(row(4)).getByRole("button", { name: "Collapse block" }));
    expect(shownLines()).toEqual([0, 1, 2, 3, 4, 6, 7]);
    expect(row(3)).toHaveTextContent("Command #x");
    expect(actionsOf(1).getByRole("button", { name: "Delete Command" })).toBeEnabled();
  });

  test("renders only the lines in view of a long list", () => {
    const long = Array.from({ length: 5000 }, (_, k) => L(230, 0, k));
    mount(long);
    const rendered = shownLines();
    expect(rendered.length).toBeLessThan(60);
    expect(rendered.length).toBeGreaterThan(20);
    expect(rendered[0]).toBe(0);
    const scroller = document.querySelector('[role="list"]') as HTMLElement;
    scroller.scrollTop = 28 * 2500;
    fireEvent.scroll(scroller);
    expect(shownLines()).toContain(2500);
  });

  test("one Escape closes only the topmost of three nested dialogs", () => {
    const route = {
      repeat: true,
      skippable: false,
      list: [
        { code: 27, parameters: [1] },
        { code: 0, parameters: [] },
      ],
    };
    render(
      <CommandList
        list={[L(209, 0, 0, route)]}
        context={{ engineType: "xp", switches: [null, "Door"] }}
        onChangeList={() => {}}
      />,
    );
    fireEvent.doubleClick(row(0));
    fireEvent.click(screen.getByText("Set Movement Route..."));
    fireEvent.click(within(dialogs()[1]).getByText("#0001:"));
    const titles = () => dialogs().map((d) => d.getAttribute("aria-label"));
    expect(titles()).toEqual(["Edit: Set Movement Route", "Set Movement Route", "Select Switch"]);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(titles()).toEqual(["Edit: Set Movement Route", "Set Movement Route"]);
    fireEvent.keyDown(window, { key: "Escape", isComposing: true });
    expect(titles()).toEqual(["Edit: Set Movement Route", "Set Movement Route"]);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(titles()).toEqual(["Edit: Set Movement Route"]);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(titles()).toEqual([]);
  });
});
