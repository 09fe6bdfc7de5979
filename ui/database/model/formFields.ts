// Which fields of a form table an item shows on an engine, and what each reads and writes: a field
// shows where the engine's class stores its key, or where the item holds that key anyway.
import type { EngineType, PlainRecord } from "../../foundation/model";
import { classStoresKey } from "./engineClasses";
import { engineSide, fieldPlace, type AcePlace, type FieldSpec, type KeyPath, type SectionSpec } from "./fieldSpecs";
import type { DatabaseTab } from "./databaseTabs";

export interface ShownField {
  field: FieldSpec;
  place: AcePlace;
}

export interface ShownSection {
  section: SectionSpec;
  fields: ShownField[];
}

/** Whether the item can take a value at the place: a list entry needs a list there, or nothing. */
function canHold(item: PlainRecord, place: KeyPath): boolean {
  if (place.index === undefined) return true;
  const container = item[place.key];
  return container === undefined || container === null || Array.isArray(container);
}

function shownFields(
  fields: readonly FieldSpec[],
  tab: DatabaseTab,
  engine: EngineType,
  item: PlainRecord,
): ShownField[] {
  const shown: ShownField[] = [];
  for (const field of fields) {
    const place = fieldPlace(field, engine);
    if (place === null || !canHold(item, place)) continue;
    if (classStoresKey(engine, tab, place.key) || place.key in item) shown.push({ field, place });
  }
  return shown;
}

/** The sections of the engine that show at least one field, with those fields. */
export function shownSections(
  sections: readonly SectionSpec[],
  tab: DatabaseTab,
  engine: EngineType,
  item: PlainRecord,
): ShownSection[] {
  const side = engineSide(engine);
  return sections
    .filter((section) => !section.side || section.side === side)
    .map((section) => ({ section, fields: shownFields(section.fields, tab, engine, item) }))
    .filter((entry) => entry.fields.length > 0);
}

/** The item keys that the shown fields edit. */
export function editedKeys(
  sections: readonly SectionSpec[],
  tab: DatabaseTab,
  engine: EngineType,
  item: PlainRecord,
): Set<string> {
  return new Set(shownSections(sections, tab, engine, item).flatMap((entry) => entry.fields.map((f) => f.place.key)));
}

export function valueAt(item: PlainRecord, place: KeyPath): unknown {
  const value = item[place.key];
  if (place.index === undefined) return value;
  return Array.isArray(value) ? value[place.index] : undefined;
}

/** The patch that puts the value at the place: a list entry rewrites the whole list, padded with 0. */
export function patchAt(item: PlainRecord, place: KeyPath, value: unknown): PlainRecord {
  if (place.index === undefined) return { [place.key]: value };
  const old = item[place.key];
  const list: unknown[] = Array.isArray(old) ? [...old] : [];
  while (list.length < place.index) list.push(0);
  list[place.index] = value;
  return { [place.key]: list };
}
