// A minimal editor for a database tab: the item list and its names, with undo and redo. It
// follows the database tab contract, so the full forms can take its place.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Redo2, Undo2 } from "lucide-react";
import type { EngineType } from "../foundation";
import type { DatabaseTab, PlainRecord } from "./shellTypes";

export interface DatabaseEditorProps {
  type: DatabaseTab;
  items: PlainRecord[];
  iconSetBase64: string;
  projectPath: string;
  engineType: EngineType;
  onItemChange: (id: unknown, fields: PlainRecord) => void;
  canUndo: boolean;
  canRedo: boolean;
  onUndo: () => void;
  onRedo: () => void;
}

export function DatabaseTabEditor({ type, items, onItemChange, canUndo, canRedo, onUndo, onRedo }: DatabaseEditorProps) {
  const { t } = useTranslation();
  const [selectedId, setSelectedId] = useState<unknown>(null);
  const selected = items.find((item) => item.id === selectedId) ?? items[0];
  const label = t(`sidebar.${type.charAt(0).toLowerCase()}${type.slice(1)}`);

  return (
    <div className="flex h-full min-h-0" data-testid="database-editor">
      <ul className="w-64 shrink-0 overflow-y-auto border-r border-slate-200 dark:border-white/10">
        {items.map((item) => (
          <li key={String(item.id)}>
            <button
              type="button"
              onClick={() => setSelectedId(item.id)}
              className={`flex w-full gap-2 px-3 py-1.5 text-left text-xs ${
                item === selected ? "bg-amber-500/15 text-amber-600" : "hover:bg-slate-100 dark:hover:bg-white/5"
              }`}
            >
              <span className="font-mono text-slate-400">{String(item.id).padStart(3, "0")}</span>
              <span className="truncate">{String(item.name ?? "")}</span>
            </button>
          </li>
        ))}
      </ul>
      <div className="flex min-w-0 flex-1 flex-col gap-3 p-4">
        <div className="flex items-center gap-2">
          <h2 className="flex-1 text-base font-semibold">{label}</h2>
          <button type="button" onClick={onUndo} disabled={!canUndo} title={t("database.undo")} className="rounded p-1.5 disabled:opacity-30">
            <Undo2 className="h-4 w-4" />
          </button>
          <button type="button" onClick={onRedo} disabled={!canRedo} title={t("database.redo")} className="rounded p-1.5 disabled:opacity-30">
            <Redo2 className="h-4 w-4" />
          </button>
        </div>
        {selected && (
          <input
            aria-label={label}
            data-testid="database-name"
            value={String(selected.name ?? "")}
            onChange={(event) => onItemChange(selected.id, { name: event.target.value })}
            className="h-9 rounded-md border border-slate-300 bg-transparent px-2 text-sm dark:border-white/15"
          />
        )}
      </div>
    </div>
  );
}
