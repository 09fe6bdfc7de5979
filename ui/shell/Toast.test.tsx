import "../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Toast, type ToastMessage } from "./Toast";

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function advance(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

describe("Toast", () => {
  it.each<[string, ToastMessage, number]>([
    ["error", { text: "bad", type: "error" }, 6000],
    ["success", { text: "ok", type: "success" }, 3000],
    ["info", { text: "note", type: "info" }, 3000],
    ["given duration", { text: "x", type: "success", duration: 1000 }, 1000],
  ])("dismisses a %s toast after its time", (_name, message, ms) => {
    const onDismiss = vi.fn();
    render(<Toast message={message} onDismiss={onDismiss} />);
    advance(ms - 100);
    expect(onDismiss).not.toHaveBeenCalled();
    advance(200);
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });

  it("keeps a progress toast until replaced and titles it Processing", () => {
    const onDismiss = vi.fn();
    render(<Toast message={{ text: "Packing", type: "info", duration: 0 }} onDismiss={onDismiss} />);
    advance(60_000);
    expect(onDismiss).not.toHaveBeenCalled();
    expect(screen.getByRole("alert")).toHaveTextContent("Processing");
  });

  it("pauses while pointed at and resumes with the time left", () => {
    const onDismiss = vi.fn();
    render(<Toast message={{ text: "ok", type: "success" }} onDismiss={onDismiss} />);
    advance(2000);
    fireEvent.mouseEnter(screen.getByRole("alert"));
    advance(10_000);
    fireEvent.mouseLeave(screen.getByRole("alert"));
    advance(900);
    expect(onDismiss).not.toHaveBeenCalled();
    advance(200);
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });

  it("restarts the countdown for a new message", () => {
    const onDismiss = vi.fn();
    const { rerender } = render(<Toast message={{ text: "a", type: "success" }} onDismiss={onDismiss} />);
    advance(2500);
    rerender(<Toast message={{ text: "b", type: "error" }} onDismiss={onDismiss} />);
    advance(5000);
    expect(onDismiss).not.toHaveBeenCalled();
    expect(screen.getByRole("alert")).toHaveTextContent("b");
  });

  it("copies the whole text with its line breaks", async () => {
    const writeText = vi.fn(async () => {});
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    render(<Toast message={{ text: "line 1\nline 2", type: "error" }} onDismiss={() => {}} />);
    await act(async () => {
      fireEvent.click(screen.getByRole("button", { name: "Copy" }));
    });
    expect(writeText).toHaveBeenCalledWith("line 1\nline 2");
    expect(screen.getByRole("button", { name: "Copied!" })).toBeInTheDocument();
  });
});
