// The screen of a database tab: the item list on the left, the shown item's header, description,
// type form, other properties and note on the right. Edits leave only as patches; the tab's
// session keeps, undoes and saves the document.
import { useCallback, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import type { EngineType, PlainRecord } from "../../foundation/model";
import { TYPE_FORMS } from "../forms/typeForms";
import {
  binaryKeysOf,
  itemLocks,
  matchesFilter,
  nameText,
  paddedId,
  rowDetails,
  rowPicture,
  type BinaryFields,
} from "../model/itemList";
import { DatabaseItemHeader } from "./ItemHeader";
import { ItemList } from "./ItemList";
import type { RowView } from "./ItemRow";
import { OtherPropertiesSection } from "./OtherPropertiesSection";
import { DescriptionSection, LockNote, NoteSection } from "./TextSections";
import type { DatabaseTab } from "../model/databaseTabs";
import { NO_TYPE_NAMES, type GameTypeNames } from "../model/typeNames";

export interface DatabaseEditorProps {
  type: DatabaseTab;
  items: PlainRecord[];
  iconSetBase64: string;
  projectPath: string;
  engineType: EngineType;
  onItemChange: (id: unknown, fields: PlainRecord) => void;
  canUndo: boolean;
  canRedo: boolean;
  onUndo?: () => void;
  onRedo?: () => void;
  /** For each item, the keys stored as binary text. */
  binaryFields?: BinaryFields;
  /** The game's own names of its types (VX Ace's System); none by default. */
  typeNames?: GameTypeNames;
}

interface Selection {
  id: unknown;
  /** Where the item stood when it was selected: tells apart items that share an id. */
  index: number;
}

function firstSelection(items: readonly PlainRecord[]): Selection {
  return { id: items.length > 0 ? items[0].id : 1, index: 0 };
}

/** The shown item: the selected one, else the first with the selected id, else the first. */
function shownIndex(items: readonly PlainRecord[], selection: Selection): number {
  if (items.length === 0) return -1;
  if (items[selection.index]?.id === selection.id) return selection.index;
  const byId = items.findIndex((item) => item.id === selection.id);
  return byId >= 0 ? byId : 0;
}

interface CachedRow {
  row: RowView;
  binary: ReadonlySet<string>;
  type: DatabaseTab;
}

function rowView(item: PlainRecord, index: number, type: DatabaseTab, binary: ReadonlySet<string>): RowView {
  const name = nameText(item);
  return {
    index,
    id: item.id,
    idLabel: paddedId(item.id),
    name: name === "" ? null : name,
    binaryName: binary.has("name"),
    picture: rowPicture(item, type, binary),
    details: rowDetails(item),
  };
}

export function DatabaseEditor(props: DatabaseEditorProps) {
  const { t } = useTranslation();
  const { type, items, binaryFields, onItemChange } = props;
  const [selection, setSelection] = useState<Selection>(() => firstSelection(items));
  const [filter, setFilter] = useState("");
  const [seenType, setSeenType] = useState<DatabaseTab | null>(null);

  if (seenType !== type && items.length > 0) {
    setSeenType(type);
    setFilter("");
    setSelection(firstSelection(items));
  }

  const locks = useMemo(() => itemLocks(items), [items]);
  // An edit replaces one item object: the rows of the others are kept, so only its row redraws.
  const rowCache = useRef(new WeakMap<PlainRecord, CachedRow>());
  const rows = useMemo(
    () =>
      items.map((item, index): RowView => {
        const binary = binaryKeysOf(binaryFields, index);
        const cached = rowCache.current.get(item);
        if (cached && cached.row.index === index && cached.binary === binary && cached.type === type) return cached.row;
        const row = rowView(item, index, type, binary);
        rowCache.current.set(item, { row, binary, type });
        return row;
      }),
    [items, binaryFields, type],
  );
  const binaryLabel = t("database.binaryValue");
  const shownRows = useMemo(
    () => rows.filter((row) => matchesFilter(row.binaryName ? binaryLabel : (row.name ?? ""), row.id, filter)),
    [rows, filter, binaryLabel],
  );

  const shown = shownIndex(items, selection);
  const item = shown >= 0 ? items[shown] : undefined;
  const lock = shown >= 0 ? locks[shown] : null;
  const binaryKeys = binaryKeysOf(binaryFields, shown);

  const itemsRef = useRef(items);
  itemsRef.current = items;
  const select = useCallback((index: number) => setSelection({ id: itemsRef.current[index]?.id, index }), []);
  const patch = useCallback(
    (fields: PlainRecord) => {
      if (!item || lock !== null) return;
      const writable = Object.fromEntries(Object.entries(fields).filter(([key]) => !binaryKeys.has(key)));
      if (Object.keys(writable).length > 0) onItemChange(item.id, writable);
    },
    [item, lock, binaryKeys, onItemChange],
  );
  const change = useCallback((key: string, value: unknown) => patch({ [key]: value }), [patch]);

  if (items.length === 0) {
    return (
      <div className="flex h-full items-center justify-center text-sm text-slate-500" data-testid="database-editor">
        {t("database.noEntries", { type })}
      </div>
    );
  }

  const TypeForm = TYPE_FORMS[type];
  const formProps = {
    item: item ?? {},
    onChange: change,
    onPatch: patch,
    iconSetBase64: props.iconSetBase64,
    projectPath: props.projectPath,
    engineType: props.engineType,
    binaryKeys,
    typeNames: props.typeNames ?? NO_TYPE_NAMES,
  };

  return (
    <div className="flex h-full min-h-0" data-testid="database-editor">
      <ItemList
        type={type}
        rows={shownRows}
        selectedRow={shownRows.findIndex((row) => row.index === shown)}
        filter={filter}
        onFilterChange={setFilter}
        onSelect={select}
        iconSetBase64={props.iconSetBase64}
        projectPath={props.projectPath}
        engineType={props.engineType}
        canUndo={props.canUndo}
        canRedo={props.canRedo}
        onUndo={props.onUndo}
        onRedo={props.onRedo}
      />
      <div className="min-w-0 flex-1 overflow-y-auto">
        {item ? (
          <fieldset
            key={shown}
            disabled={lock !== null}
            className="mx-auto flex max-w-4xl min-w-0 flex-col gap-5 p-6"
            data-testid="database-panel"
          >
            {lock !== null && <LockNote lock={lock} id={item.id} />}
            <DatabaseItemHeader
              type={type}
              item={item}
              engineType={props.engineType}
              projectPath={props.projectPath}
              iconSetBase64={props.iconSetBase64}
              binaryKeys={binaryKeys}
              onChange={change}
              onPatch={patch}
            />
            {"description" in item && (
              <DescriptionSection
                value={item.description}
                binary={binaryKeys.has("description")}
                onText={(text) => change("description", text)}
              />
            )}
            {TypeForm && <TypeForm {...formProps} />}
            <OtherPropertiesSection
              type={type}
              engineType={props.engineType}
              item={item}
              binaryKeys={binaryKeys}
              onChange={change}
            />
            {"note" in item && (
              <NoteSection value={item.note} binary={binaryKeys.has("note")} onText={(text) => change("note", text)} />
            )}
          </fieldset>
        ) : (
          <div className="flex h-full items-center justify-center text-sm text-slate-500">
            {t("database.selectPrompt")}
          </div>
        )}
      </div>
    </div>
  );
}
