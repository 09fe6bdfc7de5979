import "../foundation/page/i18n";
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { RECENT_PROJECTS_KEY } from "./recentProjects";
import { WelcomeScreen } from "./WelcomeScreen";

beforeEach(() => localStorage.setItem(RECENT_PROJECTS_KEY, JSON.stringify(["/games/Quest", "/games/Other"])));
afterEach(() => {
  cleanup();
  localStorage.clear();
});

describe("WelcomeScreen", () => {
  it("opens a recent project, removes one without opening it, and clears the list", () => {
    const onSelect = vi.fn();
    render(<WelcomeScreen onSelectProject={onSelect} />);
    fireEvent.click(screen.getByText("/games/Quest"));
    expect(onSelect).toHaveBeenCalledWith("/games/Quest");

    fireEvent.click(screen.getAllByLabelText("Remove from recent list")[1]);
    expect(screen.queryByText("/games/Other")).toBeNull();
    expect(onSelect).toHaveBeenCalledTimes(1);

    fireEvent.click(screen.getByText("Clear All"));
    expect(screen.queryByText("Recent Projects")).toBeNull();
  });

  it("hides the card when storage holds no list", () => {
    localStorage.setItem(RECENT_PROJECTS_KEY, "not json");
    render(<WelcomeScreen onSelectProject={() => {}} />);
    expect(screen.getByRole("heading", { name: "Velk Studio" })).toBeInTheDocument();
    expect(screen.queryByText("Recent Projects")).toBeNull();
  });
});
