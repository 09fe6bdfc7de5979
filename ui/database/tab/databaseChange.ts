// Edits of the open database tab's document: written through the merge with the items' kind, and
// mirrored in the plain items the screen shows.
import type { Document } from "yaml";
import { applyRestore, type FieldRestore } from "../../foundation/session";
import { removeYamlListItemKeys, setYamlListItemFields } from "../../foundation/yaml";
import type { EngineType, ObjectKind, PlainRecord } from "../../foundation/model";
import type { DatabaseTab } from "../model/databaseTabs";

// The kinds of a database file's items, where new objects inside them need classes.
const DATABASE_ITEM_KINDS: Partial<Record<DatabaseTab, ObjectKind>> = { Troops: "troop", Animations: "animation" };

export function writeDatabaseChange(
  doc: Document,
  items: readonly PlainRecord[],
  change: FieldRestore,
  tab: DatabaseTab,
  engine: EngineType,
): PlainRecord[] {
  const kind = DATABASE_ITEM_KINDS[tab];
  setYamlListItemFields(doc, change.target, change.set, { engine, kind });
  removeYamlListItemKeys(doc, change.target, change.remove);
  // Only the first item of an id is the document's.
  let done = false;
  return items.map((item) => {
    if (done || item.id !== change.target) return item;
    done = true;
    return applyRestore(item, change);
  });
}
