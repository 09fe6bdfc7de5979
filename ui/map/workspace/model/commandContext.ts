// The names a command context shows: switches and variables from System.yaml, common events,
// items and actors by their place in their lists, and the maps from MapInfos and the map files.
// It takes only the YAML reader of the foundation, so that its worker stays small.
import { readYamlText } from "../../../foundation/yaml/yamlDocument";
import type { NamedEntry } from "../../../foundation/model/commandContext";
import { defaultMapName, mapIdOfFile, mapIdOfKey, type MapInfosPlain } from "../../tree/mapTree";

export interface ContextLists {
  switches: (string | null)[];
  variables: (string | null)[];
  commonEvents: NamedEntry[];
  items: NamedEntry[];
  actors: NamedEntry[];
}

/** Where the texts of the four files are read from. */
export const CONTEXT_FILES: Readonly<Record<keyof ContextTexts, string>> = {
  system: "YAML/System.yaml",
  commonEvents: "YAML/CommonEvents.yaml",
  items: "YAML/Items.yaml",
  actors: "YAML/Actors.yaml",
};

/** The texts of the four files; a file that could not be read is absent. */
export interface ContextTexts {
  system?: string;
  commonEvents?: string;
  items?: string;
  actors?: string;
}

function plainOf(text: string | undefined): unknown {
  if (text === undefined) return null;
  const { doc, plain } = readYamlText(text, false);
  return doc.errors.length > 0 ? null : plain;
}

function record(value: unknown): Record<string, unknown> | null {
  return typeof value === "object" && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

function names(value: unknown): (string | null)[] {
  return Array.isArray(value) ? value.map((name) => (typeof name === "string" ? name : null)) : [];
}

function nameOf(item: unknown): string {
  const name = record(item)?.name;
  return typeof name === "string" ? name : "";
}

function positions(list: unknown, keep: (name: string) => boolean): NamedEntry[] {
  if (!Array.isArray(list)) return [];
  const out: NamedEntry[] = [];
  list.forEach((item, id) => {
    const name = nameOf(item);
    if (id > 0 && keep(name)) out.push({ id, name });
  });
  return out;
}

export function contextListsFrom(texts: ContextTexts): ContextLists {
  const system = record(plainOf(texts.system));
  return {
    switches: names(system?.switches),
    variables: names(system?.variables),
    commonEvents: positions(plainOf(texts.commonEvents), () => true),
    items: positions(plainOf(texts.items), (name) => name !== ""),
    actors: positions(plainOf(texts.actors), (name) => name !== ""),
  };
}

/** The maps by id: MapInfos's names (else Map and the id), then files MapInfos does not list. */
export function mapEntries(mapInfos: MapInfosPlain, mapFiles: readonly string[]): NamedEntry[] {
  const byId = new Map<number, string>();
  for (const [key, entry] of Object.entries(mapInfos)) {
    const id = mapIdOfKey(key);
    if (id <= 0 || entry === null || entry === undefined || byId.has(id)) continue;
    const name = record(entry)?.name;
    byId.set(id, typeof name === "string" ? name : defaultMapName(id));
  }
  for (const file of mapFiles) {
    const id = mapIdOfFile(file);
    if (id > 0 && !byId.has(id)) byId.set(id, file.replace(/\.yaml$/, ""));
  }
  return [...byId].sort(([a], [b]) => a - b).map(([id, name]) => ({ id, name }));
}

/** A name list with entry `id` renamed, padded with empty names up to it. */
export function renamedList(list: readonly (string | null)[], id: number, name: string): (string | null)[] {
  const out = [...list];
  while (out.length <= id) out.push("");
  out[id] = name;
  return out;
}

/** Entries with `id` renamed, or with it appended. */
export function renamedEntries(entries: readonly NamedEntry[], id: number, name: string): NamedEntry[] {
  return entries.some((entry) => entry.id === id)
    ? entries.map((entry) => (entry.id === id ? { ...entry, name } : entry))
    : [...entries, { id, name }];
}
