// Small projects for replacement tests: plain maps and common events written as tagged YAML into
// the fake project, the search index loaded from those files by the real loader, a found command
// replaced the way the dialog does it, and the files read back as plain values.
import { Document, parse } from "yaml";
import type { EngineType, ObjectKind } from "../../foundation/model";
import { customTagsOf, newNode } from "../../foundation/yaml";
import { project } from "../../foundation/testing/fakeProject";
import { findCommandUsages, type ParamCondition } from "../finders/commandFinder";
import { clearSearchIndexCache, loadSearchIndex } from "../indexing/loadSearchIndex";
import type { ReplacementCommand } from "../replace/parameterValues";
import { indexedCommandsOf } from "../replace/indexedCommands";
import { replaceCommands } from "../replace/replaceRun";
import { describeAsCode } from "./tinyIndex";
import type { SearchIndex } from "../indexing/searchIndex";
import type { PlainRecord } from "../indexing/searchIndex";

/** YAML text of a plain value, tagged for the engine as the editors write new objects. */
export function taggedYaml(engine: EngineType, value: unknown, kind: ObjectKind): string {
  const doc = new Document();
  doc.contents = newNode(doc, value, { engine, kind }) as Document["contents"];
  return doc.toString();
}

const mapFileName = (id: number) => `Map${String(id).padStart(3, "0")}.yaml`;

/** A map file's text, its document started as the data conversion starts it (with the root's class). */
export function mapFileText(engine: EngineType, map: PlainRecord): string {
  return `--- ${taggedYaml(engine, { width: 20, height: 15, ...map }, "map")}`;
}

export function writeMap(engine: EngineType, id: number, map: PlainRecord): void {
  project.files.set(`YAML/${mapFileName(id)}`, mapFileText(engine, map));
}

export function commonEventsText(engine: EngineType, commonEvents: PlainRecord[]): string {
  return taggedYaml(engine, [null, ...commonEvents], "commonEvent[]");
}

export function writeCommonEvents(engine: EngineType, commonEvents: PlainRecord[]): void {
  project.files.set("YAML/CommonEvents.yaml", commonEventsText(engine, commonEvents));
}

export const fileText = (name: string) => project.files.get(`YAML/${name}`);

/** A file of the fake project read back as plain values. */
export function plainFile(name: string) {
  const text = fileText(name)!;
  return parse(text, { customTags: customTagsOf(text) });
}

/** The index of what the fake project holds now, read by the real loader. */
export async function indexOf(engine: EngineType): Promise<SearchIndex> {
  clearSearchIndexCache();
  const mapFiles = [...project.files.keys()]
    .filter((path) => /^YAML\/Map\d+\.yaml$/.test(path))
    .map((path) => path.slice(5));
  return loadSearchIndex("/project", mapFiles, engine, true);
}

export const writesOf = () => project.log.filter((line) => line.startsWith("write "));

/** Finds the command `find` (with the conditions) in the project as it is, and replaces every hit. */
export async function replaceFoundCommands(
  engine: EngineType,
  find: number,
  replacement: ReplacementCommand,
  conditions: ParamCondition[] = [],
) {
  const index = await indexOf(engine);
  const filter = { paramConditions: conditions };
  const results = findCommandUsages(index, find, filter, describeAsCode);
  const outcome = await replaceCommands("/project", results, replacement, {
    engineType: engine,
    filter,
    indexedCommands: indexedCommandsOf(index),
  });
  return { results, outcome };
}
