// The commands of a file's hits as the index held them when the hits were found: each command
// replaced must still be the one the search saw. Only those commands go to the reader that
// changes the file, not their events: a copy of every hit's whole event cost more than the change.
//
//   indexedCommandsOf(index)(file, results) → IndexedCommands (on the page)
//   indexedCommandAt(indexed)(result) → the command the index held at the result's line, or undefined
import type { PlainRecord, SearchIndex } from "../indexing/searchIndex";
import { listOf, pagesOf } from "../indexing/plainValues";
import type { SearchResult } from "../results/searchResult";

/** Commands by their place (`placeKey`). */
export interface IndexedCommands {
  commands: [string, unknown][];
}

function placeKey(id: unknown, pageIndex: number | undefined, line: number): string {
  return JSON.stringify([id, pageIndex ?? 0, line]);
}

/**
 * On the page: the commands at the lines of a file's hits. A ghost's hit brings its master's whole
 * page, since which of the master's lines it copies is told by the file.
 */
export function indexedCommandsOf(
  index: SearchIndex,
): (file: string, results: readonly SearchResult[]) => IndexedCommands {
  const maps = new Map(index.maps.map((map) => [map.fileName, map]));
  const commonLists = new Map<unknown, readonly unknown[]>(index.commonEvents.map((c) => [c.id, c.list]));
  return (file, results) => {
    const commands = new Map<string, unknown>();
    const keep = (id: unknown, pageIndex: number | undefined, list: readonly unknown[], line: number) => {
      if (line < list.length) commands.set(placeKey(id, pageIndex, line), list[line]);
    };
    const events = new Map<unknown, PlainRecord>();
    for (const event of maps.get(file)?.events ?? []) if (!events.has(event.id)) events.set(event.id, event);
    for (const result of results) {
      const line = result.lineIndex;
      if (line === undefined) continue;
      if (result.targetType === "commonEvent") {
        const list = commonLists.get(result.commonEventId);
        if (list) keep(result.commonEventId, 0, list, line);
        continue;
      }
      const event = events.get(result.eventId);
      if (!event) continue;
      const list = listOf(pagesOf(event)[result.pageIndex ?? 0]);
      if (result.ghostEventId === undefined) keep(result.eventId, result.pageIndex, list, line);
      else list.forEach((_, k) => keep(result.eventId, result.pageIndex, list, k));
    }
    return { commands: [...commands] };
  };
}

/** On the reader: the command the index held at a (master's) hit's line. */
export function indexedCommandAt(indexed: IndexedCommands): (result: SearchResult) => unknown {
  const commands = new Map(indexed.commands);
  return (result) => {
    if (result.lineIndex === undefined) return undefined;
    const id = result.targetType === "commonEvent" ? result.commonEventId : (result.ghostEventId ?? result.eventId);
    return commands.get(placeKey(id, result.targetType === "commonEvent" ? 0 : result.pageIndex, result.lineIndex));
  };
}
