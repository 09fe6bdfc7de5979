// The welcome screen drawn by the start page (build markup + inline script) must be exactly what
// the page's script renders for the same storage, so that hydration takes it over unchanged.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { act } from "@testing-library/react";
import type { Root } from "react-dom/client";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";

const selectProjectDirectory = vi.hoisted(() => vi.fn(async () => null as string | null));
vi.mock("../foundation/host/services", async (original) => ({ ...(await original<object>()), selectProjectDirectory }));

import { i18n, storedLanguage } from "../foundation/page/i18n";
import { mountPage } from "./mountPage";
import { renderStartMarkup } from "./startMarkup";

const html = readFileSync(join(__dirname, "..", "index.html"), "utf8");
const startScript = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)][1][1];

let markup = "";
let mounted: Root | undefined;

beforeAll(async () => {
  markup = await renderStartMarkup(localStorage);
});

beforeEach(() => {
  localStorage.clear();
  selectProjectDirectory.mockClear();
});

afterEach(async () => {
  act(() => mounted?.unmount());
  mounted = undefined;
  document.body.innerHTML = "";
  delete (window as { __VELK_START__?: unknown }).__VELK_START__;
  localStorage.clear();
  vi.restoreAllMocks();
  await i18n.changeLanguage("en");
});

interface Stored {
  language?: string;
  theme?: string;
  recent?: unknown;
}

/** The start page as the window shows it before the page's script: markup, then its script. */
async function drawStartPage(stored: Stored, withMarkup = true): Promise<HTMLElement> {
  if (stored.language !== undefined) localStorage.setItem("velk_language", stored.language);
  if (stored.theme !== undefined) localStorage.setItem("velk_theme", stored.theme);
  if (stored.recent !== undefined) {
    const text = typeof stored.recent === "string" ? stored.recent : JSON.stringify(stored.recent);
    localStorage.setItem("velk_recent_projects", text);
  }
  document.body.innerHTML = `<div id="root" autocapitalize="none"></div>${withMarkup ? markup : ""}`;
  new Function(startScript)();
  // The page's script starts in the stored language, as i18n does when it loads.
  await i18n.changeLanguage(storedLanguage(localStorage));
  return document.getElementById("root")!;
}

async function mount(root: HTMLElement): Promise<void> {
  await act(async () => {
    mounted = mountPage(root);
  });
}

const texts = (root: HTMLElement, selector: string) =>
  [...root.querySelectorAll(selector)].map((element) => element.textContent);

describe("start page markup", () => {
  it.each<[string, Stored, { open: string; toggle: string; rows: string[] }]>([
    ["nothing stored", {}, { open: "Open Project Folder", toggle: "Switch to Light Mode", rows: [] }],
    [
      "Italian, dark, recent projects with entries that are no paths",
      { language: "it", theme: "dark", recent: ["/games/Quest", "  ", 5, "/games/Other/", "plain"] },
      { open: "Apri cartella del progetto", toggle: "Passa al tema chiaro", rows: ["Quest", "Other", "plain"] },
    ],
    [
      "Italian, light",
      { language: "it", theme: "light", recent: ["/a & <b>/c"] },
      { open: "Apri cartella del progetto", toggle: "Passa al tema scuro", rows: ["c"] },
    ],
    [
      "unknown language and theme",
      { language: "IT", theme: "Light" },
      { open: "Open Project Folder", toggle: "Switch to Light Mode", rows: [] },
    ],
    [
      "a region code",
      { language: "it-IT", theme: "light", recent: "not json" },
      { open: "Open Project Folder", toggle: "Switch to Dark Mode", rows: [] },
    ],
    [
      "a list that is no array",
      { language: "fr", recent: { a: "/x" } },
      { open: "Open Project Folder", toggle: "Switch to Light Mode", rows: [] },
    ],
  ])("%s: drawn in the stored choices and taken over unchanged", async (_name, stored, expected) => {
    const root = await drawStartPage(stored);
    const drawn = root.innerHTML;
    const heading = root.querySelector("h1");
    expect(heading).not.toBeNull();
    expect(root.querySelector("button.bg-amber-500")?.textContent).toBe(expected.open);
    expect(root.querySelector('[data-testid="theme-toggle"]')?.getAttribute("title")).toBe(expected.toggle);
    expect(texts(root, "li .font-medium")).toEqual(expected.rows);
    expect(root.querySelector("section") !== null).toBe(expected.rows.length > 0);

    const errors = vi.spyOn(console, "error");
    await mount(root);
    expect(errors).not.toHaveBeenCalled();
    expect(root.querySelector("h1")).toBe(heading);
    expect(root.innerHTML).toBe(drawn);
  });

  it("answers a click made while the page's script takes the screen over, once", async () => {
    const root = await drawStartPage({});
    const open = root.querySelector<HTMLElement>("button.bg-amber-500")!;
    mounted = mountPage(root);
    open.click();
    open.click();
    expect(selectProjectDirectory).not.toHaveBeenCalled();
    await act(async () => {});
    expect(selectProjectDirectory).toHaveBeenCalledTimes(1);
  });

  it("answers clicks made before the page's script ran, each button once", async () => {
    const root = await drawStartPage({ recent: ["/games/Quest", "/games/Other"] });
    const open = root.querySelector<HTMLElement>("button.bg-amber-500")!;
    open.click();
    open.click();
    root.querySelectorAll<HTMLElement>('[aria-label="Remove from recent list"]')[1].click();
    expect(selectProjectDirectory).not.toHaveBeenCalled();

    await mount(root);
    expect(selectProjectDirectory).toHaveBeenCalledTimes(1);
    expect(texts(root, "li .font-medium")).toEqual(["Quest"]);
    expect(JSON.parse(localStorage.getItem("velk_recent_projects")!)).toEqual(["/games/Quest"]);
  });

  it.each([
    ["no markup", false, "warn", "no welcome screen drawn beforehand"],
    ["markup that does not match", true, "error", "did not match"],
  ] as const)("with %s the page is drawn afresh, works and says why", async (_name, withMarkup, level, reason) => {
    const root = await drawStartPage({ language: "it" }, withMarkup);
    if (withMarkup) root.querySelector("h1")!.textContent = "Stale";
    const log = vi.spyOn(console, level).mockImplementation(() => {});
    vi.spyOn(console, "error").mockImplementation(() => {});
    await mount(root);
    expect(root.querySelector("h1")?.textContent).toBe("Velk Studio");
    expect(log.mock.calls.some((call) => String(call[0]).includes(reason))).toBe(true);
    await act(async () => root.querySelector<HTMLElement>("button.bg-amber-500")!.click());
    expect(selectProjectDirectory).toHaveBeenCalledTimes(1);
  });
});
