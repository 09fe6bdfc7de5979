// The reduced command context the search describes its command hits with: names of switches,
// variables and common events from the index, and the map files.
//
//   commandDescriber(index, mapFiles) → (command) => one-line summary
import { summarizeCommand } from "../../events";
import type { SearchIndex } from "../indexing/searchIndex";
import type { DescribeCommand } from "./resultFields";
import type { CommandContext } from "../../foundation/model";

function names(list: readonly unknown[]): (string | null)[] {
  return list.map((name) => (typeof name === "string" ? name : null));
}

/** What the descriptions read: the names the page holds, never the maps' events. */
export type DescribedNames = Pick<
  SearchIndex,
  "projectPath" | "engineType" | "switches" | "variables" | "commonEvents"
>;

export function searchCommandContext(index: DescribedNames, mapFiles: readonly string[]): CommandContext {
  return {
    projectPath: index.projectPath,
    engineType: index.engineType,
    switches: names(index.switches),
    variables: names(index.variables),
    commonEvents: index.commonEvents.map(({ id, name }) => ({ id, name })),
    mapFiles,
  };
}

export function commandDescriber(index: DescribedNames, mapFiles: readonly string[]): DescribeCommand {
  const context = searchCommandContext(index, mapFiles);
  return (command) => summarizeCommand(command, context);
}
