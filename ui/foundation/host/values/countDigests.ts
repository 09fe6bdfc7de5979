// The sidebar's counts, made from a file's plain values where they are read: the records of a
// list file (database files, CommonEvents.yaml) as the database screens list them, and the named
// switches and variables of System.yaml.
import { isRecord } from "../../model/plainRecord";
import type { ValueDigest } from "./valueAnswers";

/** The entries of a name list that are filled: an empty text, null, false and 0 are not. */
function filledCount(list: unknown): number {
  if (!Array.isArray(list)) return 0;
  return list.filter((value) => value !== "" && value !== null && value !== false && value !== 0 && value !== undefined)
    .length;
}

/** The records and lists of a list file's root list. */
function listRecordCount(plain: unknown): number {
  return Array.isArray(plain) ? plain.filter((item) => item !== null && typeof item === "object").length : 0;
}

export interface NameCounts {
  switches: number;
  variables: number;
}

export function nameCountsOf(plain: unknown): NameCounts {
  const record = isRecord(plain) ? plain : {};
  return { switches: filledCount(record.switches), variables: filledCount(record.variables) };
}

export const LIST_COUNT_DIGEST: ValueDigest = { name: "listCount", digest: listRecordCount };
export const NAME_COUNTS_DIGEST: ValueDigest = { name: "nameCounts", digest: nameCountsOf };
