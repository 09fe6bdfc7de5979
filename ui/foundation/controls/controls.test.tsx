import { afterEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, renderHook, screen } from "@testing-library/react";
import { useState } from "react";
import { Modal } from "./Modal";
import { NumberInput } from "./NumberInput";
import { SearchField } from "./SearchField";
import { Select } from "./Select";
import { modalStack } from "./modalStack";
import { handleRenameKey } from "./renameKeys";
import { useKeptWhileSame } from "./useKeptWhileSame";
import { useListKeyboardNav } from "./useListKeyboardNav";

function Dialogs({
  lowerEsc = true,
  onLower,
  onUpper,
}: {
  lowerEsc?: boolean;
  onLower: () => void;
  onUpper: () => void;
}) {
  const [lower, setLower] = useState(true);
  const [upper, setUpper] = useState(true);
  return (
    <>
      <Modal isOpen={lower} closeOnEsc={lowerEsc} ariaLabel="lower" onClose={() => (onLower(), setLower(false))}>
        <input aria-label="plain field" />
      </Modal>
      <Modal isOpen={upper} ariaLabel="upper" onClose={() => (onUpper(), setUpper(false))}>
        <input
          aria-label="own escape"
          onKeyDown={(event) => {
            if (event.key === "Escape") event.preventDefault();
          }}
        />
      </Modal>
    </>
  );
}

afterEach(cleanup);

const escape = (target: Element | Window = window) => fireEvent.keyDown(target, { key: "Escape" });

describe("Modal Escape stack", () => {
  it("closes only the topmost dialog per Escape", () => {
    const onLower = vi.fn();
    const onUpper = vi.fn();
    render(<Dialogs onLower={onLower} onUpper={onUpper} />);
    escape();
    expect(onUpper).toHaveBeenCalledTimes(1);
    expect(onLower).not.toHaveBeenCalled();
    expect(screen.queryByRole("dialog", { name: "upper" })).toBeNull();
    escape();
    expect(onLower).toHaveBeenCalledTimes(1);
    expect(modalStack).toHaveLength(0);
  });

  it("skips a dialog opened without Escape, and leaves a key handled inside alone", () => {
    const onLower = vi.fn();
    const onUpper = vi.fn();
    render(<Dialogs lowerEsc={false} onLower={onLower} onUpper={onUpper} />);
    escape(screen.getByLabelText("own escape"));
    expect(onUpper).not.toHaveBeenCalled();
    escape(screen.getByLabelText("own escape"));
    expect(onUpper).not.toHaveBeenCalled();
    escape(screen.getByLabelText("plain field"));
    expect(onUpper).toHaveBeenCalledTimes(1);
    escape();
    expect(onLower).not.toHaveBeenCalled();
  });

  it.each([
    ["isComposing", { isComposing: true }],
    ["key code 229", { keyCode: 229 }],
  ])("leaves the dialog open for an Escape that ends a composition (%s)", (_name, composing) => {
    const onClose = vi.fn();
    render(<Modal onClose={onClose}>x</Modal>);
    fireEvent.keyDown(window, { key: "Escape", ...composing });
    expect(onClose).not.toHaveBeenCalled();
    escape();
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("calls the latest onClose, closes on the backdrop only when asked, and can stay mounted", () => {
    const first = vi.fn();
    const second = vi.fn();
    const { rerender, container } = render(<Modal onClose={first}>x</Modal>);
    rerender(<Modal onClose={second}>x</Modal>);
    expect(modalStack).toHaveLength(1);
    fireEvent.click(container.firstChild as Element);
    expect(second).not.toHaveBeenCalled();
    escape();
    expect(second).toHaveBeenCalledTimes(1);
    expect(first).not.toHaveBeenCalled();

    rerender(
      <Modal onClose={second} closeOnBackdropClick>
        x
      </Modal>,
    );
    fireEvent.click(screen.getByRole("dialog"));
    expect(second).toHaveBeenCalledTimes(1);
    fireEvent.click(container.firstChild as Element);
    expect(second).toHaveBeenCalledTimes(2);

    rerender(
      <Modal onClose={second} isOpen={false} keepMounted>
        kept
      </Modal>,
    );
    expect(screen.getByText("kept")).toBeInTheDocument();
    expect(container.firstChild).toHaveAttribute("aria-hidden", "true");
    expect(modalStack).toHaveLength(0);
    rerender(
      <Modal onClose={second} isOpen={false}>
        kept
      </Modal>,
    );
    expect(screen.queryByText("kept")).toBeNull();
  });
});

describe("handleRenameKey", () => {
  it("commits on Enter, cancels on Escape without closing the dialog, and leaves a composition alone", () => {
    const onClose = vi.fn();
    const onCommit = vi.fn();
    const onCancel = vi.fn();
    render(
      <Modal onClose={onClose}>
        <input aria-label="name" onKeyDown={(event) => handleRenameKey(event, onCommit, onCancel)} />
      </Modal>,
    );
    const box = screen.getByLabelText("name");
    fireEvent.keyDown(box, { key: "Enter", isComposing: true });
    fireEvent.keyDown(box, { key: "Escape", keyCode: 229 });
    expect([onCommit.mock.calls.length, onCancel.mock.calls.length]).toEqual([0, 0]);
    fireEvent.keyDown(box, { key: "Enter" });
    escape(box);
    expect([onCommit.mock.calls.length, onCancel.mock.calls.length, onClose.mock.calls.length]).toEqual([1, 1, 0]);
  });
});

describe("useListKeyboardNav", () => {
  const items = ["a", "b", "c"];
  function nav(selectedIndex: number, extra: { loop?: boolean; onEnter?: () => void } = {}) {
    const onSelect = vi.fn();
    const { result } = renderHook(() => useListKeyboardNav({ items, selectedIndex, onSelect, ...extra }));
    const press = (key: string, composing: object = {}) => {
      const event = { key, preventDefault: vi.fn(), ...composing };
      act(() => result.current.handleKeyDown(event as never));
      return event.preventDefault.mock.calls.length > 0;
    };
    return { onSelect, press, result };
  }

  it.each<[string, number, boolean, string, number | null]>([
    ["Down moves on", 0, false, "ArrowDown", 1],
    ["Down stays on the last", 2, false, "ArrowDown", null],
    ["Down wraps with loop", 2, true, "ArrowDown", 0],
    ["Up on the first does nothing", 0, false, "ArrowUp", null],
    ["Up wraps with loop", 0, true, "ArrowUp", 2],
    ["Down with nothing selected", -1, false, "ArrowDown", 0],
    ["Up with nothing selected", -1, false, "ArrowUp", 0],
    ["Up with nothing selected and loop", -1, true, "ArrowUp", 2],
    ["End", 0, false, "End", 2],
    ["Home on the first", 0, false, "Home", null],
  ])("%s", (_name, index, loop, key, expected) => {
    const { onSelect, press } = nav(index, { loop });
    expect(press(key)).toBe(true);
    if (expected === null) expect(onSelect).not.toHaveBeenCalled();
    else expect(onSelect).toHaveBeenCalledWith(items[expected], expected);
  });

  it("Enter calls onEnter only with an item selected; other keys pass", () => {
    const onEnter = vi.fn();
    expect(nav(-1, { onEnter }).press("Enter")).toBe(false);
    expect(onEnter).not.toHaveBeenCalled();
    expect(nav(1, { onEnter }).press("Enter")).toBe(true);
    expect(onEnter).toHaveBeenCalledWith("b", 1);
    expect(nav(1).press("a")).toBe(false);
  });

  it("Enter that ends an input-method composition is left alone", () => {
    const onEnter = vi.fn();
    expect(nav(1, { onEnter }).press("Enter", { nativeEvent: { isComposing: true } })).toBe(false);
    expect(nav(1, { onEnter }).press("Enter", { keyCode: 229 })).toBe(false);
    expect(onEnter).not.toHaveBeenCalled();
  });

  it("Down in the search field selects the current item even when it stays", () => {
    const { onSelect, result } = nav(1);
    act(() => result.current.handleSearchKeyDown({ key: "ArrowDown", preventDefault: () => {} } as never));
    expect(onSelect).toHaveBeenCalledWith("b", 1);
  });
});

describe("NumberInput", () => {
  it("keeps room for a unit only when it has one", () => {
    render(
      <>
        <NumberInput aria-label="plain" />
        <NumberInput aria-label="percent" unit="%" />
      </>,
    );
    expect(screen.getByLabelText("plain").className).not.toContain("pr-8");
    expect(screen.getByLabelText("plain").className).toContain("px-3");
    expect(screen.getByLabelText("percent").className).toContain("pr-8");
    expect(screen.getByText("%")).toBeInTheDocument();
  });
});

describe("Select", () => {
  const OPTIONS = [
    { value: 0, label: "None" },
    { value: 1, label: "One" },
  ];

  it.each([
    ["a listed value", 1, undefined, ["None", "One"], "1"],
    ["an unlisted value with a label for it", 4, (v: string) => `${v} (other)`, ["None", "One", "4 (other)"], "4"],
    ["an unlisted value without one (unchanged behaviour)", 4, undefined, ["None", "One"], "0"],
  ])("shows %s", (_name, value, unknownValueLabel, labels, shown) => {
    render(
      <Select
        aria-label="pick"
        options={OPTIONS}
        value={value}
        onChange={() => {}}
        unknownValueLabel={unknownValueLabel}
      />,
    );
    const select = screen.getByLabelText("pick") as HTMLSelectElement;
    expect([...select.options].map((o) => o.textContent)).toEqual(labels);
    expect(select.value).toBe(shown);
  });

  it("sends nothing until another option is picked", () => {
    const onChange = vi.fn();
    render(
      <Select aria-label="pick" options={OPTIONS} value={5} onChange={onChange} unknownValueLabel={(v) => `${v}?`} />,
    );
    expect(onChange).not.toHaveBeenCalled();
    fireEvent.change(screen.getByLabelText("pick"), { target: { value: "1" } });
    expect(onChange).toHaveBeenCalledTimes(1);
  });
});

describe("useKeptWhileSame", () => {
  it("keeps the value while every input is the same, and takes the new one when any changes", () => {
    const first = { tab: "a", query: "x" };
    const { result, rerender } = renderHook(({ value, inputs }) => useKeptWhileSame(value, inputs), {
      initialProps: { value: first, inputs: ["a"] as unknown[] },
    });
    const steps: [{ tab: string; query: string }, unknown[], "kept" | "new"][] = [
      [{ tab: "a", query: "y" }, ["a"], "kept"],
      [{ tab: "b", query: "y" }, ["b"], "new"],
      [{ tab: "b", query: "z" }, ["b", undefined], "new"],
      [{ tab: "b", query: "z" }, [NaN], "new"],
      [{ tab: "c", query: "z" }, [NaN], "kept"],
    ];
    let kept = first;
    for (const [value, inputs, expected] of steps) {
      rerender({ value, inputs });
      if (expected === "new") kept = value;
      expect(result.current).toBe(kept);
    }
  });
});

describe("SearchField", () => {
  function Box({ clearLabel }: { clearLabel?: string }) {
    const [value, setValue] = useState("");
    return (
      <SearchField value={value} onChange={setValue} clearLabel={clearLabel} placeholder="Filter" data-testid="box" />
    );
  }

  it.each([
    ["with a clear label, a typed text gets a button that empties the box", "Clear", true],
    ["without a label, there is no clear button", undefined, false],
  ])("%s", (_name, clearLabel, clears) => {
    render(<Box clearLabel={clearLabel} />);
    expect(screen.queryByRole("button")).toBeNull();
    fireEvent.change(screen.getByTestId("box"), { target: { value: "slime" } });
    expect(screen.getByPlaceholderText("Filter")).toHaveValue("slime");
    if (!clears) {
      expect(screen.queryByRole("button")).toBeNull();
      return;
    }
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(screen.getByTestId("box")).toHaveValue("");
    expect(screen.queryByRole("button")).toBeNull();
  });
});
