import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, render } from "@testing-library/react";
import { PRIMARY_COLORS, ThemeProvider, applyStoredAppearance, primaryColorValue, useTheme } from "./theme";
import type { ThemeContextValue } from "./theme";

let seen: ThemeContextValue | undefined;
function Probe() {
  seen = useTheme();
  return null;
}

beforeEach(() => {
  localStorage.clear();
  document.documentElement.className = "";
  document.documentElement.removeAttribute("data-primary-color");
});
afterEach(cleanup);

describe("theme and primary colour", () => {
  it.each<[string, Record<string, string>, boolean, string]>([
    ["nothing stored", {}, true, "blue"],
    ["light and red", { velk_theme: "light", velk_primary_color: "red" }, false, "red"],
    ["a capital Light and green", { velk_theme: "Light", velk_primary_color: "green" }, true, "blue"],
  ])("with %s the provider applies and stores its choice", (_name, stored, dark, color) => {
    for (const [key, value] of Object.entries(stored)) localStorage.setItem(key, value);
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    const root = document.documentElement;
    expect(root.classList.contains("dark")).toBe(dark);
    expect(root.getAttribute("data-primary-color")).toBe(color);
    expect(localStorage.getItem("velk_theme")).toBe(dark ? "dark" : "light");
    expect(localStorage.getItem("velk_primary_color")).toBe(color);
  });

  it("toggles and sets, and the start-page rules match", () => {
    render(
      <ThemeProvider>
        <Probe />
      </ThemeProvider>,
    );
    act(() => seen!.toggleTheme());
    expect(document.documentElement.classList.contains("dark")).toBe(false);
    act(() => seen!.setPrimaryColor("purple"));
    expect(localStorage.getItem("velk_primary_color")).toBe("purple");
    cleanup();
    document.documentElement.className = "dark";
    applyStoredAppearance();
    expect(document.documentElement.classList.contains("dark")).toBe(false);
    expect(document.documentElement.getAttribute("data-primary-color")).toBe("purple");
  });

  it("reads defaults outside the provider and gives canvases the colour as numbers", () => {
    render(<Probe />);
    expect(seen).toMatchObject({ theme: "dark", primaryColor: "blue" });
    expect(PRIMARY_COLORS.red.rgba(0.3)).toBe("rgba(239, 68, 68, 0.3)");
    expect(primaryColorValue("green").hex).toBe("#3b82f6");
  });
});
