// Reading the project's file lists and the sidebar's item counts.
import { parseDocument } from "yaml";
import { listYamlFiles, parseYamlList, readProjectFile } from "../foundation";
import type { ScriptFileEntry } from "../foundation";
import { DATABASE_TABS, type Counts } from "./shellTypes";

export function mapFilesOf(yamlFiles: readonly string[]): string[] {
  return yamlFiles.filter((name) => name.startsWith("Map") && name !== "MapInfos.yaml");
}

export function scriptCount(scripts: readonly ScriptFileEntry[]): number {
  return scripts.filter((entry) => !entry.is_empty).length;
}

function filledCount(list: unknown): number {
  if (!Array.isArray(list)) return 0;
  return list.filter((value) => value !== "" && value !== null && value !== false && value !== 0 && value !== undefined).length;
}

export function switchVariableCounts(systemText: string): { switches: number; variables: number } {
  const value: unknown = parseDocument(systemText).toJS() ?? {};
  const record = typeof value === "object" && value !== null ? (value as Record<string, unknown>) : {};
  return { switches: filledCount(record.switches), variables: filledCount(record.variables) };
}

async function listItemCount(projectPath: string, file: string): Promise<number | undefined> {
  try {
    return parseYamlList(await readProjectFile(projectPath, `YAML/${file}`)).items.length;
  } catch (error) {
    console.error(`Failed to count ${file}:`, error);
    return undefined;
  }
}

async function systemCounts(projectPath: string): Promise<Counts> {
  try {
    const { switches, variables } = switchVariableCounts(await readProjectFile(projectPath, "YAML/System.yaml"));
    return { Switches: switches, Variables: variables, SwitchesVariables: switches + variables };
  } catch (error) {
    console.error("Failed to count System.yaml:", error);
    return {};
  }
}

export interface YamlLists {
  mapFiles: string[];
  counts: Counts;
}

/** Lists the YAML files and counts the items the sidebar shows. Rejects when the listing fails. */
export async function loadYamlLists(projectPath: string): Promise<YamlLists> {
  const files = await listYamlFiles(projectPath);
  const listed = new Set(files);
  const mapFiles = mapFilesOf(files);
  const counts: Counts = { Maps: mapFiles.length };
  const tabs = DATABASE_TABS.filter((tab) => listed.has(`${tab}.yaml`));
  const [tabCounts, commonEvents, system] = await Promise.all([
    Promise.all(tabs.map((tab) => listItemCount(projectPath, `${tab}.yaml`))),
    listed.has("CommonEvents.yaml") ? listItemCount(projectPath, "CommonEvents.yaml") : undefined,
    listed.has("System.yaml") ? systemCounts(projectPath) : {},
  ]);
  tabs.forEach((tab, index) => {
    const count = tabCounts[index];
    if (count !== undefined) counts[tab] = count;
  });
  if (commonEvents !== undefined) counts.CommonEvents = commonEvents;
  return { mapFiles, counts: { ...counts, ...system } };
}
