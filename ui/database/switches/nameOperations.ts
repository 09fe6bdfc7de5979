// The five name operations: switch and variable names and counts in System.yaml, common-event
// names in CommonEvents.yaml. Each reads the file fresh, changes it as a document that keeps
// comments, order and tags, and writes it at once; it resolves once written and rejects with the
// error text otherwise, never writing anything from a file it could not read. A file another
// program changed since the page read it is written only when the user says so (`KeptOnDisk`).
import { isMap, isScalar, isSeq } from "yaml";
import type { Document, YAMLMap, YAMLSeq } from "yaml";
import { errorText, inFileTurn, isKeptOnDisk, readProjectFile, writeWatchedChangeInTurn } from "../../foundation/host";
import {
  mergeFields,
  mergeValue,
  newNode,
  parseYamlDocument,
  parseYamlList,
  stringifyYamlDocument,
  stringifyYamlMappingDocument,
} from "../../foundation/yaml";
import type { NameKind } from "./nameRows";

export const SYSTEM_PATH = "YAML/System.yaml";
export const COMMON_EVENTS_PATH = "YAML/CommonEvents.yaml";
/** The most switches or variables a project can name. */
export const MAX_SLOTS = 9999;

/** Runs one change of a file in turn with the others on it, logging and passing on a failure. */
function change(projectPath: string, path: string, failMessage: string, step: () => Promise<void>): Promise<void> {
  return inFileTurn(projectPath, path, async () => {
    try {
      await step();
    } catch (error) {
      if (isKeptOnDisk(error)) throw error;
      console.error(failMessage, error);
      throw errorText(error);
    }
  });
}

function refuse(failMessage: string, text: string): Promise<void> {
  console.error(failMessage, text);
  return Promise.reject(text);
}

async function readSystem(projectPath: string): Promise<{ doc: Document; root: YAMLMap }> {
  const { doc } = parseYamlDocument(await readProjectFile(projectPath, SYSTEM_PATH));
  if (doc.errors.length > 0) throw `System.yaml could not be parsed: ${doc.errors[0].message}`;
  if (!isMap(doc.contents)) throw "System.yaml is empty or does not hold a mapping";
  return { doc, root: doc.contents as YAMLMap };
}

/** The name list node; a missing list, or anything else in its place, becomes an empty list. */
function nameList(doc: Document, root: YAMLMap, key: NameKind): YAMLSeq {
  if (!isSeq(root.get(key, true))) mergeFields(doc, root, { [key]: [] });
  const list = root.get(key, true) as unknown as YAMLSeq;
  // An empty list written as [] gets its names one per line, as the converter writes lists.
  if (list.flow && list.items.length === 0) list.flow = false;
  return list;
}

function padTo(doc: Document, list: YAMLSeq, length: number): void {
  while (list.items.length < length) list.items.push(newNode(doc, ""));
}

function editSystem(
  projectPath: string,
  failMessage: string,
  edit: (doc: Document, root: YAMLMap) => void,
): Promise<void> {
  return change(projectPath, SYSTEM_PATH, failMessage, async () => {
    const { doc, root } = await readSystem(projectPath);
    edit(doc, root);
    await writeWatchedChangeInTurn(projectPath, SYSTEM_PATH, stringifyYamlMappingDocument(doc));
  });
}

const KIND_LABEL: Record<NameKind, string> = { switches: "Switch", variables: "Variable" };

function renameInList(key: NameKind, failMessage: string) {
  return (projectPath: string, id: number, name: string): Promise<void> => {
    if (!projectPath || id < 1) return Promise.resolve();
    if (!Number.isInteger(id) || id > MAX_SLOTS) {
      return refuse(failMessage, `${KIND_LABEL[key]} ${id} is not an id from 1 to ${MAX_SLOTS}`);
    }
    return editSystem(projectPath, failMessage, (doc, root) => {
      const list = nameList(doc, root, key);
      padTo(doc, list, id);
      if (list.items.length === id) list.items.push(newNode(doc, name));
      else list.items[id] = mergeValue(doc, list.items[id], name);
    });
  };
}

function countOfList(key: NameKind, failMessage: string) {
  return (projectPath: string, count: number): Promise<void> => {
    if (!projectPath || count < 1) return Promise.resolve();
    if (!Number.isInteger(count) || count > MAX_SLOTS) {
      return refuse(failMessage, `${count} is not a number of ${key} from 1 to ${MAX_SLOTS}`);
    }
    return editSystem(projectPath, failMessage, (doc, root) => {
      const list = nameList(doc, root, key);
      padTo(doc, list, count + 1);
      list.items.length = count + 1;
    });
  };
}

export const renameSwitch = renameInList("switches", "Failed to rename switch in System.yaml:");
export const renameVariable = renameInList("variables", "Failed to rename variable in System.yaml:");
export const setSwitchCount = countOfList("switches", "Failed to update switches count in System.yaml:");
export const setVariableCount = countOfList("variables", "Failed to update variables count in System.yaml:");

function idOf(item: YAMLMap): number {
  const value = item.get("id", true);
  const id = isScalar(value) ? value.value : undefined;
  if (typeof id === "number") return id;
  return typeof id === "string" && id.trim() !== "" ? Number(id) : NaN;
}

/** The common event with this id, else the mapping at that position of the list. */
function commonEventNode(list: YAMLSeq, id: number): YAMLMap | undefined {
  for (const item of list.items) {
    if (isMap(item) && idOf(item) === id) return item;
  }
  const at = list.items[id];
  return isMap(at) ? at : undefined;
}

export function renameCommonEvent(projectPath: string, id: number, name: string): Promise<void> {
  if (!projectPath || id < 1) return Promise.resolve();
  const failMessage = "Failed to rename common event in CommonEvents.yaml:";
  return change(projectPath, COMMON_EVENTS_PATH, failMessage, async () => {
    const { doc } = parseYamlList(await readProjectFile(projectPath, COMMON_EVENTS_PATH));
    if (doc.errors.length > 0) throw `CommonEvents.yaml could not be parsed: ${doc.errors[0].message}`;
    if (!isSeq(doc.contents)) throw "CommonEvents.yaml does not hold a list";
    const target = commonEventNode(doc.contents as YAMLSeq, id);
    if (target) mergeFields(doc, target, { name });
    await writeWatchedChangeInTurn(projectPath, COMMON_EVENTS_PATH, stringifyYamlDocument(doc));
  });
}
