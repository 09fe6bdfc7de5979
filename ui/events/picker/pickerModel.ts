// Rows, range chips and filtering of the data picker; no React here.
import { matchesIdQuery, type CommandContext, type NamedEntry } from "../../foundation/model";
import { listContextMaps } from "../catalogue/commandCatalog";

export type PickerType = "switch" | "variable" | "commonEvent" | "item" | "actor" | "map";

export interface PickerTypeInfo {
  readonly singularKey: string;
  readonly singular: string;
  readonly pluralKey: string;
  readonly plural: string;
  /** Tailwind classes of the type's accent. */
  readonly accentClassName: string;
  readonly renamable: boolean;
}

export const PICKER_TYPES: Readonly<Record<PickerType, PickerTypeInfo>> = {
  switch: {
    singularKey: "dataPicker.switchSingular",
    singular: "Switch",
    pluralKey: "dataPicker.switchPlural",
    plural: "Switches",
    accentClassName: "text-amber-600 dark:text-amber-400",
    renamable: true,
  },
  variable: {
    singularKey: "dataPicker.variableSingular",
    singular: "Variable",
    pluralKey: "dataPicker.variablePlural",
    plural: "Variables",
    accentClassName: "text-sky-600 dark:text-sky-400",
    renamable: true,
  },
  commonEvent: {
    singularKey: "dataPicker.commonEventSingular",
    singular: "Common Event",
    pluralKey: "dataPicker.commonEventPlural",
    plural: "Common Events",
    accentClassName: "text-purple-600 dark:text-purple-400",
    renamable: true,
  },
  item: {
    singularKey: "dataPicker.itemSingular",
    singular: "Item",
    pluralKey: "dataPicker.itemPlural",
    plural: "Items",
    accentClassName: "text-emerald-600 dark:text-emerald-400",
    renamable: false,
  },
  actor: {
    singularKey: "dataPicker.actorSingular",
    singular: "Actor",
    pluralKey: "dataPicker.actorPlural",
    plural: "Actors",
    accentClassName: "text-indigo-600 dark:text-indigo-400",
    renamable: false,
  },
  map: {
    singularKey: "dataPicker.mapSingular",
    singular: "Map",
    pluralKey: "dataPicker.mapPlural",
    plural: "Maps",
    accentClassName: "text-emerald-600 dark:text-emerald-400",
    renamable: false,
  },
};

export interface PickerRow {
  id: number;
  name: string;
}

export type RenameCallback = (id: number, name: string) => Promise<void>;

/** The context's rename for a type; renaming is offered only where there is one. */
export function renameCallbackOf(
  type: PickerType,
  context: CommandContext | null | undefined,
): RenameCallback | undefined {
  if (!PICKER_TYPES[type].renamable || !context) return undefined;
  const callback =
    type === "switch"
      ? context.onRenameSwitch
      : type === "variable"
        ? context.onRenameVariable
        : context.onRenameCommonEvent;
  return typeof callback === "function" ? callback : undefined;
}

export function isPositiveId(value: unknown): value is number {
  return typeof value === "number" && Number.isInteger(value) && value > 0;
}

/** The id a picker stands on: the value when it is a positive whole number, else 1. */
export function pickerId(value: unknown): number {
  return isPositiveId(value) ? value : 1;
}

export function padId(id: number): string {
  return String(id).padStart(4, "0");
}

const MIN_ROWS = 20;
// Ids come from files; one absurd id must not make millions of rows.
const MAX_ROWS = 100_000;

function listOf(value: unknown): readonly unknown[] {
  return Array.isArray(value) ? value : [];
}

function entries(value: unknown): NamedEntry[] {
  const out: NamedEntry[] = [];
  for (const entry of listOf(value)) {
    if (typeof entry !== "object" || entry === null) continue;
    const { id, name } = entry as Record<string, unknown>;
    if (isPositiveId(id)) out.push({ id, name: typeof name === "string" ? name : "" });
  }
  return out;
}

/** The common events a picker lists: the context's, else those read from the project. */
export function commonEventsOf(
  context: CommandContext | null | undefined,
  fromProject: readonly NamedEntry[],
): readonly NamedEntry[] {
  const own = context?.commonEvents;
  return Array.isArray(own) && own.length > 0 ? own : fromProject;
}

export interface RowInputs {
  type: PickerType;
  context: CommandContext | null | undefined;
  extraRows: number;
  localNames: ReadonlyMap<number, string>;
  projectCommonEvents: readonly NamedEntry[];
  selectedId: unknown;
}

function numberedRows(
  count: number,
  nameOf: (id: number) => string,
  localNames: ReadonlyMap<number, string>,
): PickerRow[] {
  const rows: PickerRow[] = new Array(Math.min(count, MAX_ROWS));
  for (let id = 1; id <= rows.length; id++) rows[id - 1] = { id, name: localNames.get(id) ?? nameOf(id) };
  return rows;
}

function byIdRows(list: NamedEntry[], extraRows: number, localNames: ReadonlyMap<number, string>): PickerRow[] {
  const names = new Map<number, string>();
  let highest = 0;
  for (const { id, name } of list) {
    if (!names.has(id)) names.set(id, name);
    if (id > highest) highest = id;
  }
  return numberedRows(Math.max(highest, MIN_ROWS) + extraRows, (id) => names.get(id) ?? "", localNames);
}

function mapRows(inputs: RowInputs): PickerRow[] {
  const rows = entries(listContextMaps(inputs.context)).map(({ id, name }) => ({
    id,
    name: inputs.localNames.get(id) ?? name,
  }));
  const selected = inputs.selectedId;
  if (isPositiveId(selected) && !rows.some((row) => row.id === selected)) {
    rows.push({ id: selected, name: inputs.localNames.get(selected) ?? "" });
  }
  if (rows.length === 0) {
    const id = pickerId(selected);
    rows.push({ id, name: inputs.localNames.get(id) ?? "" });
  }
  return rows.sort((a, b) => a.id - b.id);
}

/** Every row a picker of this type lists. */
export function buildPickerRows(inputs: RowInputs): PickerRow[] {
  const { type, context, extraRows, localNames } = inputs;
  switch (type) {
    case "switch":
    case "variable": {
      const names = listOf(type === "switch" ? context?.switches : context?.variables);
      const count = Math.max(names.length - 1, MIN_ROWS) + extraRows;
      return numberedRows(count, (id) => (typeof names[id] === "string" ? (names[id] as string) : ""), localNames);
    }
    case "item":
      return byIdRows(entries(context?.items), extraRows, localNames);
    case "actor":
      return byIdRows(entries(context?.actors), extraRows, localNames);
    case "commonEvent":
      return byIdRows(entries(commonEventsOf(context, inputs.projectCommonEvents)), extraRows, localNames);
    case "map":
      return mapRows(inputs);
  }
}

export interface RangeChip {
  key: string;
  label: string;
  start: number;
  end: number;
}

/**
 * Ranges of 20 ids. They run up to the highest id, which is the number of rows for every type but
 * maps, whose ids may have gaps; a range that holds no row is left out.
 */
export function rangeChips(rows: readonly PickerRow[]): RangeChip[] {
  let highest = 0;
  for (const row of rows) if (row.id > highest) highest = row.id;
  const ids = rows.map((row) => row.id);
  const chips: RangeChip[] = [];
  for (let start = 1; start <= highest; start += 20) {
    const end = Math.min(start + 19, highest);
    if (rows.length !== highest && !ids.some((id) => id >= start && id <= end)) continue;
    chips.push({ key: `${start}-${end}`, label: `${start} - ${end}`, start, end });
  }
  return chips;
}

/** The rows a filter text or a chosen range leaves; the filter wins over the range. */
export function visibleRows(
  rows: readonly PickerRow[],
  filterText: string,
  range: string,
  chips: readonly RangeChip[],
): readonly PickerRow[] {
  const filter = filterText.trim().toLowerCase();
  if (filter !== "") {
    return rows.filter((row) => row.name.toLowerCase().includes(filter) || matchesIdQuery(row.id, filter, 4));
  }
  const chip = range === "all" ? undefined : chips.find((c) => c.key === range);
  return chip ? rows.filter((row) => row.id >= chip.start && row.id <= chip.end) : rows;
}
