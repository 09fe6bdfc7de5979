// The character sheets of the events' first pages, each loaded once per name; a sheet that does
// not load leaves its events with their marker only, and is reported once.

import { useEffect, useMemo, useRef, useState } from "react";
import { loadCharacterImage } from "../../../foundation/host";
import type { PlacedEvent } from "./eventLayerModel";

const reported = new Set<string>();
const NONE: ReadonlyMap<string, HTMLImageElement> = new Map();

function reportOnce(projectPath: string, name: string, error: unknown): void {
  const key = `${projectPath}\n${name}`;
  if (reported.has(key)) return;
  reported.add(key);
  console.warn("Failed to load character sheet:", name, error ?? "");
}

function characterName(p: PlacedEvent): string | null {
  const pages = p.event.pages;
  const page = Array.isArray(pages) ? (pages[0] as Record<string, unknown> | null) : null;
  const name = (page?.graphic as Record<string, unknown> | null | undefined)?.character_name;
  return typeof name === "string" && name !== "" ? name : null;
}

export function useCharacterSheets(
  projectPath: string,
  placed: readonly PlacedEvent[],
): ReadonlyMap<string, HTMLImageElement> {
  // Keyed by content: the placed events change on every move, their sheet names seldom.
  const key = useMemo(
    () => [...new Set(placed.map(characterName).filter((n): n is string => n !== null))].sort().join("\n"),
    [placed],
  );
  const names = useMemo(() => (key === "" ? [] : key.split("\n")), [key]);
  const [sheets, setSheets] = useState<{ project: string; map: Map<string, HTMLImageElement> }>({
    project: projectPath,
    map: new Map(),
  });
  // Names tried already, loaded or not, so that a missing sheet is asked for once.
  const tried = useRef({ project: projectPath, names: new Set<string>() });
  useEffect(() => {
    if (tried.current.project !== projectPath) tried.current = { project: projectPath, names: new Set() };
    const missing = names.filter((name) => !tried.current.names.has(name));
    for (const name of missing) tried.current.names.add(name);
    if (missing.length === 0) return;
    void Promise.all(
      missing.map(async (name) => {
        try {
          const image = await loadCharacterImage(projectPath, name);
          if (image && (image.naturalWidth || image.width) > 0) return [name, image] as const;
          reportOnce(projectPath, name, null);
        } catch (error) {
          reportOnce(projectPath, name, error);
        }
        return null;
      }),
    ).then((loaded) => {
      const found = loaded.filter((entry): entry is readonly [string, HTMLImageElement] => entry !== null);
      if (found.length === 0) return;
      // Sheets of a project that is no longer shown are dropped.
      setSheets((old) =>
        tried.current.project !== projectPath
          ? old
          : { project: projectPath, map: new Map([...(old.project === projectPath ? old.map : []), ...found]) },
      );
    });
  }, [projectPath, names]);
  return sheets.project === projectPath ? sheets.map : NONE;
}
