// The names the Events and Assets tabs offer to pick from, in the scope, asked of the source when
// the tab shows. An answer overtaken by a newer one is dropped; until that comes, the tab keeps
// the names it showed (of the same project).
import { useEffect, useState } from "react";
import type { SearchSource } from "../indexing/searchSource";
import type { SearchScope, SearchTab } from "./dialogState";

export interface ScopeNames {
  graphics: readonly string[];
  knownAssets: readonly string[];
}

const NONE: readonly string[] = [];

interface Asked {
  projectPath: string;
  tab: SearchTab;
  names: readonly string[];
}

export function useScopeNames(source: SearchSource | null, tab: SearchTab, scope: SearchScope): ScopeNames {
  const [asked, setAsked] = useState<Asked | null>(null);

  useEffect(() => {
    if (!source || (tab !== "events" && tab !== "assets")) return;
    let current = true;
    const names = tab === "events" ? source.characterGraphics(scope) : source.knownAssets(scope);
    names.then(
      (list) => current && setAsked({ projectPath: source.projectPath, tab, names: list }),
      (error: unknown) => console.error("Failed to list names:", error),
    );
    return () => {
      current = false;
    };
  }, [source, tab, scope]);

  const fits = asked !== null && asked.projectPath === source?.projectPath && asked.tab === tab;
  const names = fits ? asked.names : NONE;
  return { graphics: tab === "events" ? names : NONE, knownAssets: tab === "assets" ? names : NONE };
}
