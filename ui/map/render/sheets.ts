// The one loader of a tileset's sheets, shared by the palette and the canvas.

import { useEffect, useState } from "react";
import { loadImage, loadTilesetImage } from "../../foundation/host/services";
import { useKeptWhileSame } from "../../foundation/controls";
import {
  resolveTilesetSheetName,
  tilesetSheetFallback,
  VX_SHEET_SLOTS,
  XP_AUTOTILE_SLOTS,
  xpAutotileName,
  xpTilesetName,
  type SheetSlot,
  type VxSheetSlot,
} from "../model/drawInfo";
import type { TileIdSpace, TilesetRecord } from "../model/tileIds";

export interface SheetRequest {
  slot: SheetSlot;
  /** The sheet's name; for an XP autotile the name in Graphics/Autotiles. */
  name: string;
  /** The name looked for when `name` does not load (VX / VX Ace slots only). */
  fallback: string;
}

export type TilesetSheets = Partial<Record<SheetSlot, HTMLImageElement>>;

/** The sheets a tileset draws with: XP's tileset and named autotiles, or the given VX / VX Ace slots. */
export function sheetRequests(
  space: TileIdSpace,
  tileset: TilesetRecord | null | undefined,
  slots: readonly VxSheetSlot[] = VX_SHEET_SLOTS,
): SheetRequest[] {
  const requests: SheetRequest[] = [];
  if (space === "xp") {
    const name = xpTilesetName(tileset);
    if (name) requests.push({ slot: "xp_tileset", name, fallback: "" });
    XP_AUTOTILE_SLOTS.forEach((slot, k) => {
      const autotile = xpAutotileName(tileset, k);
      if (autotile) requests.push({ slot, name: autotile, fallback: "" });
    });
    return requests;
  }
  for (const slot of slots) {
    const name = resolveTilesetSheetName(tileset, slot);
    const fallback = tilesetSheetFallback(tileset, slot);
    if (name || fallback) requests.push({ slot, name, fallback });
  }
  return requests;
}

function hasWidth(img: HTMLImageElement | null | undefined): img is HTMLImageElement {
  return !!img && (img.naturalWidth || img.width) > 0;
}

async function firstLoaded(attempts: Array<() => Promise<HTMLImageElement | null>>): Promise<HTMLImageElement | null> {
  let lastError: unknown = null;
  for (const attempt of attempts) {
    try {
      const img = await attempt();
      if (hasWidth(img)) return img;
    } catch (error) {
      lastError = error;
    }
  }
  if (lastError !== null) throw lastError;
  return null;
}

function loadSheet(projectPath: string, request: SheetRequest): Promise<HTMLImageElement | null> {
  if (request.slot.startsWith("xp_autotile_")) {
    const name = request.name;
    return firstLoaded([
      () => loadImage(projectPath, `Graphics/Autotiles/${name}.png`),
      () => loadImage(projectPath, `Graphics/Autotiles/${name}`),
      () => loadImage(projectPath, `Graphics/Tilesets/${name}.png`),
    ]);
  }
  return firstLoaded([async () => (await loadTilesetImage(projectPath, request.name, request.fallback))?.img ?? null]);
}

const reported = new Set<string>();

function reportOnce(projectPath: string, request: SheetRequest, error: unknown): void {
  const name = request.name || request.fallback;
  const key = `${projectPath}\n${request.slot}\n${name}`;
  if (reported.has(key)) return;
  reported.add(key);
  console.warn(`Failed to load ${name}:`, error ?? "no readable image");
}

/**
 * The last sheets loaded for a project and its requests, so that a canvas or palette whose sheets
 * were loaded before it was shown (ahead of the first map, or by the other of the two) draws with
 * them at once. They are loaded again as it is shown all the same, and replaced when they differ.
 */
const lastLoaded = new Map<string, TilesetSheets>();
const LAST_LOADED_KEPT = 16;

function sheetsKey(projectPath: string, requests: readonly SheetRequest[]): string {
  return `${projectPath}\n${JSON.stringify(requests)}`;
}

function remember(key: string, sheets: TilesetSheets): void {
  lastLoaded.delete(key);
  lastLoaded.set(key, sheets);
  if (lastLoaded.size > LAST_LOADED_KEPT) lastLoaded.delete(lastLoaded.keys().next().value!);
}

function sameSheets(a: TilesetSheets, b: TilesetSheets): boolean {
  const slots = Object.keys(a) as Array<keyof TilesetSheets>;
  return slots.length === Object.keys(b).length && slots.every((slot) => a[slot] === b[slot]);
}

/** Loads every requested sheet; a sheet that is missing or not an image is left out and reported once. */
export async function loadTilesetSheets(
  projectPath: string,
  requests: readonly SheetRequest[],
): Promise<TilesetSheets> {
  const sheets: TilesetSheets = {};
  if (!projectPath) return sheets;
  await Promise.all(
    requests.map(async (request) => {
      try {
        const img = await loadSheet(projectPath, request);
        if (img) sheets[request.slot] = img;
        else reportOnce(projectPath, request, null);
      } catch (error) {
        reportOnce(projectPath, request, error);
      }
    }),
  );
  remember(sheetsKey(projectPath, requests), sheets);
  return sheets;
}

export interface LoadedSheets {
  sheets: TilesetSheets;
  loading: boolean;
}

type KeyedSheets = { key: string } & LoadedSheets;

/**
 * The sheets of the requests, loaded again whenever the project or the requests change; an
 * answer that arrives after they changed is dropped.
 */
export function useTilesetSheets(projectPath: string, requests: readonly SheetRequest[]): LoadedSheets {
  const key = sheetsKey(projectPath, requests);
  // Kept by content: callers often pass fresh but equal requests.
  const asked = useKeptWhileSame(requests, [key]);
  const known = (): KeyedSheets => {
    const sheets = projectPath ? lastLoaded.get(key) : undefined;
    return sheets ? { key, sheets, loading: false } : { key, sheets: {}, loading: requests.length > 0 };
  };
  const [state, setState] = useState<KeyedSheets>(known);
  useEffect(() => {
    let live = true;
    setState((current) => (current.key === key ? current : { key, sheets: {}, loading: asked.length > 0 }));
    void loadTilesetSheets(projectPath, asked).then((sheets) => {
      // The same pictures keep the same object: what was drawn with them stays as it is.
      const kept = (current: KeyedSheets) =>
        current.key === key && !current.loading && sameSheets(current.sheets, sheets);
      if (live) setState((current) => (kept(current) ? current : { key, sheets, loading: false }));
    });
    return () => {
      live = false;
    };
  }, [key, projectPath, asked]);
  // Until the effect has run for new inputs, the old sheets must not show.
  return state.key === key ? state : known();
}
