// How a summary reads parameters and context names. Every reader takes whatever the file holds
// and answers a text: project data may hold any kind where a number is expected.
import { catalogueFormat, catalogueText, type PlaceholderValues } from "../catalogue/catalogueText";
import { isRecord, type CommandContext, type NamedEntry } from "../../foundation/model";
import { compactJsonHead } from "./compactJson";

/** X or D: D when X is missing, null, false, 0 or an empty text. */
export function or(value: unknown, fallback: unknown): unknown {
  return value === undefined || value === null || value === false || value === 0 || value === "" || Number.isNaN(value)
    ? fallback
    : value;
}

/** X, else D: D only when X is missing or null. */
export function orElse(value: unknown, fallback: unknown): unknown {
  return value === undefined || value === null ? fallback : value;
}

/** A parameter as text: texts as they are, numbers in decimal, objects as compact JSON. */
export function show(value: unknown): string {
  switch (typeof value) {
    case "string":
      return value;
    case "number":
    case "boolean":
    case "bigint":
      return String(value);
    case "object":
      return value === null ? "" : compactJsonHead(value, 60);
    default:
      return "";
  }
}

export function isNonZeroNumber(value: unknown): boolean {
  return typeof value === "number" && value !== 0 && !Number.isNaN(value);
}

/** A `commandSummaries` text with its placeholders filled. */
export function summaryText(key: string, english: string, values: PlaceholderValues = {}): string {
  return catalogueFormat(`commandSummaries.${key}`, english, values);
}

export function onOff(value: unknown): string {
  return value === 0 ? "ON" : "OFF";
}

function listName(list: unknown, id: unknown): string | undefined {
  if (!Array.isArray(list) || typeof id !== "number" || !Number.isInteger(id) || id < 0) return undefined;
  const name: unknown = list[id];
  return typeof name === "string" && name !== "" ? name : undefined;
}

export function switchName(context: CommandContext | null | undefined, id: unknown): string {
  return listName(context?.switches, id) ?? summaryText("switchFallback", "Switch #{{id}}", { id: show(id) });
}

export function variableName(context: CommandContext | null | undefined, id: unknown): string {
  return listName(context?.variables, id) ?? summaryText("varFallback", "Var #{{id}}", { id: show(id) });
}

/** The first entry of a named list with this id. */
export function findEntry(list: unknown, id: unknown): NamedEntry | undefined {
  if (!Array.isArray(list)) return undefined;
  for (const entry of list) {
    if (isRecord(entry) && entry.id === id) return entry as unknown as NamedEntry;
  }
  return undefined;
}

export function entryName(entry: NamedEntry | undefined): string {
  return entry && typeof entry.name === "string" ? entry.name : "";
}

export function itemName(context: CommandContext | null | undefined, id: unknown): string {
  const name = entryName(findEntry(context?.items, id));
  return name !== "" ? name : summaryText("itemFallback", "Item #{{id}}", { id: show(id) });
}

export function targetText(value: unknown): string {
  if (value === -1) return summaryText("targetPlayer", "Player");
  if (value === 0) return summaryText("targetThisEvent", "This Event");
  return summaryText("targetEventNumber", "Event #{{id}}", { id: show(value) });
}

function colourPart(tone: Record<string, unknown>, long: string, short: string): string {
  return show(orElse(tone[long], orElse(tone[short], 0)));
}

/** Red, green and blue of a tone in either key form; 0 where missing. */
export function toneParts(value: unknown): { r: string; g: string; b: string } {
  const tone = isRecord(value) ? value : {};
  return { r: colourPart(tone, "red", "r"), g: colourPart(tone, "green", "g"), b: colourPart(tone, "blue", "b") };
}

export function noneText(): string {
  return catalogueText("commandSummaries.none", "None");
}
