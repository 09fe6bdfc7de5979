// Reading the project's file lists and the sidebar's item counts.
import { isMapFileName } from "../foundation/model";
import { listYamlFiles, readProjectFile } from "../foundation/host";
import { parseYamlList, readYamlText } from "../foundation/yaml";
import type { ScriptFileEntry } from "../foundation/host";
import type { Counts } from "./shellTypes";
// Not the index, so that the shell's early chunks do not take in the database editor.
import { DATABASE_TABS, type DatabaseTab } from "../database/tabs";

export function mapFilesOf(yamlFiles: readonly string[]): string[] {
  return yamlFiles.filter(isMapFileName);
}

export function scriptCount(scripts: readonly ScriptFileEntry[]): number {
  return scripts.filter((entry) => !entry.is_empty).length;
}

function filledCount(list: unknown): number {
  if (!Array.isArray(list)) return 0;
  return list.filter((value) => value !== "" && value !== null && value !== false && value !== 0 && value !== undefined)
    .length;
}

export function switchVariableCounts(systemText: string): { switches: number; variables: number } {
  const { plain } = readYamlText(systemText);
  const record = typeof plain === "object" && plain !== null ? (plain as Record<string, unknown>) : {};
  return { switches: filledCount(record.switches), variables: filledCount(record.variables) };
}

const NULL_ITEMS = new Set(["null", "Null", "NULL", "~"]);
const COMPACT_KEY = /^[A-Za-z_][\w]*:(?: |$)/;
const CLASS_TAG = /^!ruby\/object:[\w:]+(?: (?:\{\}|\[\]))?$/;
const PLAIN_SCALAR = /^(?:-?\d+(?:\.\d+)?|true|false|"(?:[^"\\]|\\.)*"|'(?:[^']|'')*'|[A-Za-z][\w ]*)$/;

/** Whether a root item is a record or a list; undefined when its first line does not tell. */
function itemIsCollection(rest: string): boolean | undefined {
  if (NULL_ITEMS.has(rest)) return false;
  if (CLASS_TAG.test(rest) || COMPACT_KEY.test(rest) || rest === "{}" || rest === "[]" || rest.startsWith("- "))
    return true;
  if (PLAIN_SCALAR.test(rest)) return false;
  return undefined;
}

/**
 * Counts the records of a list file from the first line of each root item, without building a
 * document: the layout the converter and the page write. Undefined when the text has another one.
 */
export function countRootItems(text: string): number | undefined {
  let count = 0;
  let items = 0;
  let start = 0;
  while (start < text.length) {
    let end = text.indexOf("\n", start);
    if (end < 0) end = text.length;
    const line = text.charCodeAt(end - 1) === 13 ? text.slice(start, end - 1) : text.slice(start, end);
    start = end + 1;
    if (line === "" || line.startsWith(" ") || line.startsWith("#")) continue;
    if (line === "---" && items === 0) continue;
    if (!line.startsWith("- ")) return undefined;
    const kind = itemIsCollection(line.slice(2).trimEnd());
    if (kind === undefined) return undefined;
    items += 1;
    if (kind) count += 1;
  }
  return count;
}

/** The number of records of a list file, as the database screens list them. */
export function countListItems(text: string): number {
  return countRootItems(text) ?? parseYamlList(text).items.length;
}

/** Milliseconds spent counting, apart from reading (the benchmark prints both). */
let countingMs = 0;

function timed<T>(work: () => T): T {
  const start = performance.now();
  try {
    return work();
  } finally {
    countingMs += performance.now() - start;
  }
}

async function listItemCount(projectPath: string, file: string): Promise<number | undefined> {
  try {
    const text = await readProjectFile(projectPath, `YAML/${file}`);
    return timed(() => countListItems(text));
  } catch (error) {
    console.error(`Failed to count ${file}:`, error);
    return undefined;
  }
}

async function systemCounts(projectPath: string): Promise<Counts> {
  try {
    const text = await readProjectFile(projectPath, "YAML/System.yaml");
    const { switches, variables } = timed(() => switchVariableCounts(text));
    return { Switches: switches, Variables: variables, SwitchesVariables: switches + variables };
  } catch (error) {
    console.error("Failed to count System.yaml:", error);
    return {};
  }
}

export interface YamlLists {
  yamlFiles: string[];
  mapFiles: string[];
}

/** Lists the YAML files. Rejects when the listing fails. */
export async function loadYamlLists(projectPath: string): Promise<YamlLists> {
  const yamlFiles = await listYamlFiles(projectPath);
  return { yamlFiles, mapFiles: mapFilesOf(yamlFiles) };
}

export interface ItemCounts {
  counts: Counts;
  /** Of the time taken, what went into counting (the rest is reading). */
  countingMs: number;
}

/** The item counts the sidebar shows for the listed files; a file that cannot be read is left out. */
export async function countItems(projectPath: string, yamlFiles: readonly string[]): Promise<ItemCounts> {
  countingMs = 0;
  const counts = await countListedItems(projectPath, yamlFiles);
  return { counts, countingMs };
}

async function countListedItems(projectPath: string, yamlFiles: readonly string[]): Promise<Counts> {
  const listed = new Set(yamlFiles);
  const counts: Counts = { Maps: mapFilesOf(yamlFiles).length };
  const tabs: Array<DatabaseTab | "CommonEvents"> = DATABASE_TABS.filter((tab) => listed.has(`${tab}.yaml`));
  if (listed.has("CommonEvents.yaml")) tabs.push("CommonEvents");
  // All at once: the counts come after the shown screen has read what it needs.
  const [tabCounts, system] = await Promise.all([
    Promise.all(tabs.map((tab) => listItemCount(projectPath, `${tab}.yaml`))),
    listed.has("System.yaml") ? systemCounts(projectPath) : Promise.resolve({}),
  ]);
  tabs.forEach((tab, k) => {
    const count = tabCounts[k];
    if (count !== undefined) counts[tab] = count;
  });
  return { ...counts, ...system };
}
