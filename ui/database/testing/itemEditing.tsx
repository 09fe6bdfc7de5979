// Test harness: a database tab over a small YAML list, with each patch written into the document
// through the merge with the items' kind, as the shell writes it, and the items shown anew.
import { act, render } from "@testing-library/react";
import { parseYamlList, setYamlListItemFields, stringifyYamlDocument } from "../../foundation/yaml";
import type { EngineType, ObjectKind, PlainRecord } from "../../foundation/model";
import { DatabaseEditor } from "../editor/DatabaseEditor";
import type { DatabaseTab } from "../model/databaseTabs";

const ITEM_KINDS: Partial<Record<DatabaseTab, ObjectKind>> = { Troops: "troop", Animations: "animation" };

export function editList(type: DatabaseTab, engineType: EngineType, text: string, projectPath = "") {
  const list = parseYamlList(text);
  let items = list.items as PlainRecord[];
  const patches: PlainRecord[] = [];
  const view = () => (
    <DatabaseEditor
      type={type}
      items={items}
      engineType={engineType}
      onItemChange={change}
      iconSetBase64=""
      projectPath={projectPath}
      canUndo={false}
      canRedo={false}
    />
  );
  function change(id: unknown, fields: PlainRecord) {
    patches.push(fields);
    setYamlListItemFields(list.doc, id, fields, { engine: engineType, kind: ITEM_KINDS[type] });
    items = items.map((item) => (item.id === id ? { ...item, ...fields } : item));
    act(() => rendered.rerender(view()));
  }
  const rendered = render(view());
  return { patches, text: () => stringifyYamlDocument(list.doc) };
}
