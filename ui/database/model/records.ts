// Telling a stored mapping from a list, a scalar or nothing.
import type { PlainRecord } from "../../shell/shellTypes";

export function isRecord(value: unknown): value is PlainRecord {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}
