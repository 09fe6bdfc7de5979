// Reading event commands in either key form, and the comments that carry the editor's markers.
import { commandCode, commandParameters } from "../../foundation/model/commandReader";
import { isRecord } from "../../foundation/model/plainRecord";
import type { EventCommand } from "./eventTypes";

export const COMMENT_CODE = 108;
const COMMENT_MORE_CODE = 408;

/** The text of a comment command (108 or 408 whose first parameter is text). */
export function commentText(
  command: unknown,
  codes: readonly number[] = [COMMENT_CODE, COMMENT_MORE_CODE],
): string | undefined {
  const code = commandCode(command);
  if (typeof code !== "number" || !codes.includes(code)) return undefined;
  const first = commandParameters(command)[0];
  return typeof first === "string" ? first : undefined;
}

export function endCommand(): EventCommand {
  return { i: 0, c: 0, p: [] };
}

export function commentCommand(text: string): EventCommand {
  return { i: 0, c: COMMENT_CODE, p: [text] };
}

/** The first page of an event's pages value, when it is a mapping. */
function firstPageOf(event: unknown): Record<string, unknown> | undefined {
  if (!isRecord(event) || !Array.isArray(event.pages)) return undefined;
  const page = event.pages[0];
  return isRecord(page) ? page : undefined;
}

/** The command list of a page, when it is a list. */
export function listOf(page: unknown): unknown[] | undefined {
  return isRecord(page) && Array.isArray(page.list) ? page.list : undefined;
}

/** The first comment of the first page's list that `read` accepts, read by it. */
export function firstMarker<T>(
  event: unknown,
  read: (text: string) => T | undefined,
  codes?: readonly number[],
): T | undefined {
  const list = listOf(firstPageOf(event));
  if (!list) return undefined;
  for (const command of list) {
    const text = commentText(command, codes);
    if (text === undefined) continue;
    const found = read(text);
    if (found !== undefined) return found;
  }
  return undefined;
}

/** A run of decimal digits as a number, or undefined when it is no safe integer. */
export function digitsValue(digits: string): number | undefined {
  const value = Number(digits);
  return Number.isSafeInteger(value) ? value : undefined;
}
