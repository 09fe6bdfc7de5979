// Where a switch or a variable is used: page conditions, the commands that set or test it, and the
// common events' trigger switches.
//
//   findSwitchUsages(index, switchId, describe)      → SearchResult[]  (commands in short keys only)
//   findVariableUsages(index, variableId, describe)  → SearchResult[]
//   referencesVariable(command, variableId, engine?) → boolean
import { codeOf, isRecord, listOf, parametersOf } from "../indexing/plainValues";
import { searchEngineOf, type SearchCommonEvent, type SearchIndex } from "../indexing/searchIndex";
import type { EngineType } from "../../foundation/model";
import {
  commonEventFields,
  eventFields,
  markerAt,
  pageId,
  pagesOfIndex,
  type DescribeCommand,
  type PagePlace,
} from "../results/resultFields";
import type { SearchResult } from "../results/searchResult";
import { variableTest } from "./variableRules";

type CommandTest = (command: unknown) => boolean;

/** Command hits of one list; `prefix` and `suffix` build the ids ("…_cmd_{l}", "…_vcmd_{l}"). */
function commandHits(
  list: readonly unknown[],
  test: CommandTest,
  prefix: string,
  suffix: string,
  fields: Omit<SearchResult, "id" | "matchType" | "description">,
  describe: DescribeCommand,
  marker?: (line: number) => SearchResult["markerComment"],
): SearchResult[] {
  const hits: SearchResult[] = [];
  for (let line = 0; line < list.length; line++) {
    const command = list[line];
    if (!test(command)) continue;
    const hit: SearchResult = {
      ...fields,
      id: `${prefix}_${suffix}_${line}`,
      matchType: "command",
      lineIndex: line,
      commandCode: codeOf(command) as number,
      description: describe(command),
    };
    const kind = marker?.(line);
    if (kind) hit.markerComment = kind;
    hits.push(hit);
  }
  return hits;
}

export function pageCommandHits(
  place: PagePlace,
  test: CommandTest,
  suffix: string,
  describe: DescribeCommand,
): SearchResult[] {
  const fields = { ...eventFields(place.map, place.event), pageIndex: place.pageIndex };
  return commandHits(listOf(place.page), test, pageId(place), suffix, fields, describe, (line) =>
    markerAt(place.map, place.event, place.pageIndex, line),
  );
}

export function commonEventCommandHits(
  commonEvent: SearchCommonEvent,
  test: CommandTest,
  suffix: string,
  describe: DescribeCommand,
): SearchResult[] {
  return commandHits(commonEvent.list, test, `ce_${commonEvent.id}`, suffix, commonEventFields(commonEvent), describe);
}

function conditionOf(page: Record<string, unknown>): Record<string, unknown> {
  return isRecord(page.condition) ? page.condition : {};
}

function pageConditionHit(place: PagePlace, suffix: string, kind: string): SearchResult {
  return {
    ...eventFields(place.map, place.event),
    pageIndex: place.pageIndex,
    id: `${pageId(place)}_${suffix}`,
    matchType: "page_condition",
    description: `Page ${place.pageIndex + 1} Condition (${kind})`,
  };
}

function switchCommandTest(switchId: number): CommandTest {
  return (command) => {
    if (!isRecord(command) || !Array.isArray(command.p)) return false;
    const p: readonly unknown[] = command.p;
    if (command.c === 121) {
      const [low, high] = p;
      return typeof low === "number" && typeof high === "number" && low <= switchId && switchId <= high;
    }
    return command.c === 111 && p[0] === 0 && p[1] === switchId;
  };
}

export function findSwitchUsages(index: SearchIndex, switchId: number, describe: DescribeCommand): SearchResult[] {
  const test = switchCommandTest(switchId);
  const hits: SearchResult[] = [];
  for (const place of pagesOfIndex(index)) {
    const condition = conditionOf(place.page);
    if (condition.switch1_valid === true && condition.switch1_id === switchId)
      hits.push(pageConditionHit(place, "cond1", "Switch ON"));
    if (condition.switch2_valid === true && condition.switch2_id === switchId)
      hits.push(pageConditionHit(place, "cond2", "Switch ON"));
    hits.push(...pageCommandHits(place, test, "cmd", describe));
  }
  for (const commonEvent of index.commonEvents) {
    if (commonEvent.switch_id === switchId) {
      hits.push({
        ...commonEventFields(commonEvent),
        id: `ce_${commonEvent.id}_cond`,
        matchType: "common_event_condition",
        description: "Trigger Condition (Switch ON)",
      });
    }
    hits.push(...commonEventCommandHits(commonEvent, test, "cmd", describe));
  }
  return hits;
}

export function referencesVariable(command: unknown, variableId: number, engineType?: EngineType): boolean {
  const test = variableTest(searchEngineOf(engineType), codeOf(command));
  return test ? test(parametersOf(command), variableId) : false;
}

export function findVariableUsages(index: SearchIndex, variableId: number, describe: DescribeCommand): SearchResult[] {
  const engine = searchEngineOf(index.engineType);
  const test: CommandTest = (command) => referencesVariable(command, variableId, engine);
  const hits: SearchResult[] = [];
  for (const place of pagesOfIndex(index)) {
    const condition = conditionOf(place.page);
    if (condition.variable_valid === true && condition.variable_id === variableId)
      hits.push(pageConditionHit(place, "vcond", "Variable"));
    hits.push(...pageCommandHits(place, test, "vcmd", describe));
  }
  for (const commonEvent of index.commonEvents)
    hits.push(...commonEventCommandHits(commonEvent, test, "vcmd", describe));
  return hits;
}
