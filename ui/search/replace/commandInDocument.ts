// Replacing one found event command in a document read from its file.
//
//   replaceCommandInDocument(doc, target, replacement, { engineType, test, expected }) → TargetOutcome
//
// The line must still hold what the search found: the code it read, a command passing the
// search's test and, when given, equal to the command as the index held it. A new code must not
// break the list's structure (structureGuard.ts). The command keeps its node: the same code merges
// the new parameters into the old ones (a Symbol stays a Symbol), a new code gets new parameters
// tagged for the engine. Code and parameters are written under every key form the command holds,
// since packing reads `c` and `p` first. A wide event's ghosts get the same change in their copy
// of the line; the change counts once.
import { isMap, isSeq } from "yaml";
import type { Document, YAMLMap, YAMLSeq } from "yaml";
import type { EngineType } from "../../foundation/model/engineType";
import { mergeValue } from "../../foundation/yaml/yamlMerge";
import { commandParameterShape, lineCode, lineParameters } from "../../events/commandModel";
import { codeKeysOf, listNodeOf, mapValue, pageNode, parameterKeysOf, plainOf } from "./documentPlaces";
import { isLocated, locate } from "./locate";
import { ghostLineOf, ghostsOf, isWideMaster } from "./mapEvents";
import type { ReplacementCommand } from "./parameterValues";
import { structureRefusal } from "./structureGuard";
import {
  CHANGED,
  NOT_FOUND,
  UNCHANGED,
  samePlain,
  skipped,
  type TargetOutcome,
  type TargetPlace,
} from "./targetOutcome";

export interface CommandReplaceOptions {
  engineType?: EngineType;
  /** The search's test of a command: its code and parameter conditions. */
  test?: (command: unknown) => boolean;
  /** The command as the search read it; the file must still hold it. */
  expected?: unknown;
}

const plainLists = new WeakMap<YAMLSeq, unknown[]>();

/**
 * Gives a list node its plain values, for a document that holds only some of the list's items
 * (the others stand as `~`): the list as the file holds it.
 */
export function holdPlainList(list: YAMLSeq, plain: unknown[]): void {
  plainLists.set(list, plain);
}

/** The list as plain values, kept in step with the changes made through this module. */
function plainListOf(doc: Document, list: YAMLSeq): unknown[] | undefined {
  let plain = plainLists.get(list);
  if (!plain) {
    const read = plainOf(doc, list);
    if (!Array.isArray(read)) return undefined;
    plain = read;
    plainLists.set(list, plain);
  }
  return plain;
}

/** The parameters for this line: a typed number stays text where the command holds text. */
function parametersFor(replacement: ReplacementCommand, old: unknown, engineType: EngineType): unknown[] {
  const parameters = [...replacement.parameters];
  const texts = replacement.typedTexts;
  if (!texts) return parameters;
  const shape = commandParameterShape(replacement.code, engineType);
  const oldParameters = lineCode(old) === replacement.code ? lineParameters(old) : [];
  texts.forEach((text, i) => {
    if (text !== undefined && (typeof shape[i]?.default === "string" || typeof oldParameters[i] === "string"))
      parameters[i] = text;
  });
  return parameters;
}

function holdsAlready(old: Record<string, unknown>, node: YAMLMap, code: number, parameters: unknown[]): boolean {
  return (
    codeKeysOf(node).every((key) => old[key] === code) &&
    parameterKeysOf(node).every((key) => samePlain(old[key], parameters))
  );
}

function writeCommand(
  doc: Document,
  node: YAMLMap,
  old: Record<string, unknown>,
  code: number,
  parameters: unknown[],
  engineType: EngineType,
) {
  const next: Record<string, unknown> = { ...old };
  for (const key of codeKeysOf(node)) next[key] = code;
  const parameterKeys = parameterKeysOf(node);
  // Parameters written on one line stay so.
  const flow = parameterKeys.filter((key) => {
    const value = mapValue(node, key);
    return isSeq(value) && value.flow === true && value.items.length > 0;
  });
  for (const key of parameterKeys) next[key] = parameters;
  mergeValue(doc, node, next, { engine: engineType, kind: "command" });
  for (const key of flow) {
    const value = mapValue(node, key);
    if (isSeq(value)) value.flow = true;
  }
  return next;
}

interface LineChange {
  outcome: TargetOutcome;
  /** The command as it was, when it was replaced. */
  old?: unknown;
}

function rewriteLine(
  doc: Document,
  list: YAMLSeq | undefined,
  line: number,
  replacement: ReplacementCommand,
  check: { commandCode?: number; test?: (command: unknown) => boolean; expected?: unknown },
  engineType: EngineType,
): LineChange {
  const node = list?.items[line];
  const plainList = list && plainListOf(doc, list);
  const old = plainList?.[line];
  if (!isMap(node) || !plainList || old === null || typeof old !== "object" || Array.isArray(old))
    return { outcome: NOT_FOUND };
  const code = lineCode(old);
  if (check.commandCode !== undefined && code !== check.commandCode) return { outcome: NOT_FOUND };
  if (check.test && !check.test(old)) return { outcome: NOT_FOUND };
  if (check.expected !== undefined && !samePlain(old, check.expected)) return { outcome: NOT_FOUND };
  const parameters = parametersFor(replacement, old, engineType);
  if (code !== replacement.code) {
    const refusal = structureRefusal(plainList, line, replacement.code, parameters, engineType);
    if (refusal) return { outcome: skipped({ why: "structure", refusal, from: code, to: replacement.code }) };
  }
  const record = old as Record<string, unknown>;
  if (holdsAlready(record, node, replacement.code, parameters)) return { outcome: UNCHANGED };
  plainList[line] = writeCommand(doc, node, record, replacement.code, parameters, engineType);
  return { outcome: CHANGED, old };
}

export function replaceCommandInDocument(
  doc: Document,
  target: TargetPlace,
  replacement: ReplacementCommand,
  options: CommandReplaceOptions = {},
): TargetOutcome {
  const line = target.lineIndex;
  if (line === undefined || !Number.isInteger(line) || line < 0) return NOT_FOUND;
  const engineType = options.engineType ?? "unknown";
  const located = locate(doc, target);
  if (!isLocated(located)) return located;
  const check = { commandCode: target.commandCode, test: options.test, expected: options.expected };
  const change = rewriteLine(doc, listNodeOf(located.holder), line, replacement, check, engineType);
  if (change.outcome.kind !== "changed" || !located.links || !isWideMaster(located.links)) return change.outcome;

  const ghostLine = ghostLineOf(located.links, located.pageIndex, line);
  const ghostsLeft: number[] = [];
  for (const ghostId of ghostsOf(doc, located.eventId!)) {
    const ghostList = listNodeOf(pageNode(doc, ghostId, located.pageIndex));
    const copy = rewriteLine(doc, ghostList, ghostLine, replacement, { expected: change.old }, engineType);
    if (copy.outcome.kind === "skipped") ghostsLeft.push(ghostId);
  }
  return ghostsLeft.length > 0 ? { kind: "changed", ghostsLeft } : CHANGED;
}
