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
import { commandHit, hitPlace, type HitPlace } from "../results/hitShapes";
import type { SearchResult } from "../results/searchResult";
import { codeFilter, codesOfList, type CodeFilter } from "../indexing/listCodes";
import { variableCodes, variableTest } from "./variableRules";

type CommandTest = (command: unknown) => boolean;

/** A finder's test of a command, and the codes it can be true of. */
export interface CommandScan {
  codes: CodeFilter;
  test: CommandTest;
}

/** Where the hits of one list are: the fields they share, the start of their ids, their marker lines. */
interface ListPlace {
  place: HitPlace;
  prefix: string;
  marker?: (line: number) => SearchResult["markerComment"];
}

/**
 * Command hits of one list; the place's `prefix` and `suffix` build the ids ("…_cmd_{l}",
 * "…_vcmd_{l}"). The place is made for a list with hits only.
 */
function commandHits(
  list: readonly unknown[],
  scan: CommandScan,
  suffix: string,
  describe: DescribeCommand,
  placeOf: () => ListPlace,
): SearchResult[] {
  const hits: SearchResult[] = [];
  const codes = codesOfList(list);
  let place: ListPlace | undefined;
  for (let line = 0; line < list.length; line++) {
    if (!scan.codes(codes[line])) continue;
    const command = list[line];
    if (!scan.test(command)) continue;
    place ??= placeOf();
    const id = `${place.prefix}_${suffix}_${line}`;
    const hit = commandHit(place.place, id, line, codeOf(command) as number, describe(command));
    const kind = place.marker?.(line);
    if (kind) hit.markerComment = kind;
    hits.push(hit);
  }
  return hits;
}

export function pageCommandHits(
  place: PagePlace,
  scan: CommandScan,
  suffix: string,
  describe: DescribeCommand,
): SearchResult[] {
  return commandHits(listOf(place.page), scan, suffix, describe, () => {
    const fields = eventFields(place.map, place.event);
    fields.pageIndex = place.pageIndex;
    const marker = (line: number) => markerAt(place.map, place.event, place.pageIndex, line);
    return { place: hitPlace(fields), prefix: pageId(place), marker };
  });
}

export function commonEventCommandHits(
  commonEvent: SearchCommonEvent,
  scan: CommandScan,
  suffix: string,
  describe: DescribeCommand,
): SearchResult[] {
  return commandHits(commonEvent.list, scan, suffix, describe, () => ({
    place: hitPlace(commonEventFields(commonEvent)),
    prefix: `ce_${commonEvent.id}`,
  }));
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

const SWITCH_CODES = codeFilter([111, 121]);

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
  const test: CommandScan = { codes: SWITCH_CODES, test: switchCommandTest(switchId) };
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
  const test: CommandScan = {
    codes: codeFilter(variableCodes(engine)),
    test: (command) => referencesVariable(command, variableId, engine),
  };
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
