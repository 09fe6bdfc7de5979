// Colour scheme and primary colour: stored in browser storage, applied to the root element.

import { createContext, createElement, useCallback, useContext, useEffect, useMemo, useState } from "react";
import type { ReactNode } from "react";

export type Theme = "dark" | "light";
export type PrimaryColor = "blue" | "purple" | "red";

export const THEME_STORAGE_KEY = "velk_theme";
const PRIMARY_COLOR_STORAGE_KEY = "velk_primary_color";

export interface PrimaryColorOption {
  id: PrimaryColor;
  labelKey: string;
  dotClass: string;
}

export const PRIMARY_COLOR_OPTIONS: readonly PrimaryColorOption[] = [
  { id: "blue", labelKey: "settings.colorBlue", dotClass: "bg-blue-500" },
  { id: "purple", labelKey: "settings.colorPurple", dotClass: "bg-purple-500" },
  { id: "red", labelKey: "settings.colorRed", dotClass: "bg-red-500" },
];

export interface PrimaryColorValue {
  hex: string;
  rgba: (alpha: number) => string;
}

export const PRIMARY_COLORS: Readonly<Record<PrimaryColor, PrimaryColorValue>> = {
  blue: { hex: "#3b82f6", rgba: (alpha) => `rgba(59, 130, 246, ${alpha})` },
  purple: { hex: "#a855f7", rgba: (alpha) => `rgba(168, 85, 247, ${alpha})` },
  red: { hex: "#ef4444", rgba: (alpha) => `rgba(239, 68, 68, ${alpha})` },
};

/** The colour of an id; unknown ids read as blue. */
export function primaryColorValue(id: string): PrimaryColorValue {
  return isPrimaryColor(id) ? PRIMARY_COLORS[id] : PRIMARY_COLORS.blue;
}

function isPrimaryColor(value: unknown): value is PrimaryColor {
  return value === "blue" || value === "purple" || value === "red";
}

function parseTheme(stored: string | null): Theme {
  return stored === "light" ? "light" : "dark";
}

function parsePrimaryColor(stored: string | null): PrimaryColor {
  return isPrimaryColor(stored) ? stored : "blue";
}

function readStorage(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

function writeStorage(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Storage may be unavailable; the choice still applies for this run.
  }
}

/** What the start page does before the script runs: applies the stored choices to the root. */
export function applyStoredAppearance(root: HTMLElement = document.documentElement): void {
  let theme: string | null;
  let color: string | null;
  try {
    theme = window.localStorage.getItem(THEME_STORAGE_KEY);
    color = window.localStorage.getItem(PRIMARY_COLOR_STORAGE_KEY);
  } catch {
    return;
  }
  root.classList.toggle("dark", parseTheme(theme) === "dark");
  root.setAttribute("data-primary-color", parsePrimaryColor(color));
}

export interface ThemeContextValue {
  theme: Theme;
  toggleTheme: () => void;
  setTheme: (theme: Theme) => void;
  primaryColor: PrimaryColor;
  setPrimaryColor: (color: PrimaryColor) => void;
}

const noop = () => {};

const ThemeContext = createContext<ThemeContextValue>({
  theme: "dark",
  toggleTheme: noop,
  setTheme: noop,
  primaryColor: "blue",
  setPrimaryColor: noop,
});

export function ThemeProvider({ children }: { children?: ReactNode }) {
  const [theme, setTheme] = useState<Theme>(() => parseTheme(readStorage(THEME_STORAGE_KEY)));
  const [primaryColor, setPrimaryColor] = useState<PrimaryColor>(() =>
    parsePrimaryColor(readStorage(PRIMARY_COLOR_STORAGE_KEY)),
  );

  useEffect(() => {
    document.documentElement.classList.toggle("dark", theme === "dark");
    writeStorage(THEME_STORAGE_KEY, theme);
  }, [theme]);

  useEffect(() => {
    document.documentElement.setAttribute("data-primary-color", primaryColor);
    writeStorage(PRIMARY_COLOR_STORAGE_KEY, primaryColor);
  }, [primaryColor]);

  const toggleTheme = useCallback(() => setTheme((t) => (t === "dark" ? "light" : "dark")), []);

  const value = useMemo<ThemeContextValue>(
    () => ({ theme, toggleTheme, setTheme, primaryColor, setPrimaryColor }),
    [theme, toggleTheme, primaryColor],
  );
  return createElement(ThemeContext.Provider, { value }, children);
}

export function useTheme(): ThemeContextValue {
  return useContext(ThemeContext);
}
