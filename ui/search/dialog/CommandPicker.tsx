// A field showing a chosen event command, with a menu of every command to choose from, filtered
// by name or code.
import { useMemo, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Check, ChevronDown } from "lucide-react";
import type { EngineType } from "../../foundation/model";
import { getCommandInfo } from "../../events";
import { SearchField } from "../../foundation/controls";
import { MENU_CLASS, MENU_ITEM_CLASS, useOutsidePress } from "./parts";
import { commandEntries } from "./searchView";

export interface CommandPickerProps {
  code: number | null;
  open: boolean;
  filter: string;
  engineType: EngineType;
  placeholder: string;
  filterPlaceholder: string;
  onOpenChange: (open: boolean) => void;
  onFilterChange: (filter: string) => void;
  onChoose: (code: number) => void;
  testId: string;
}

export function CommandPicker(props: CommandPickerProps) {
  const { t } = useTranslation();
  const { code, open, filter, engineType, onOpenChange } = props;
  const box = useRef<HTMLDivElement>(null);
  useOutsidePress(box, open, () => onOpenChange(false));
  const entries = useMemo(() => (open ? commandEntries(engineType, filter) : []), [open, engineType, filter]);

  return (
    <div ref={box} className="relative">
      <button
        type="button"
        data-testid={props.testId}
        aria-expanded={open}
        onClick={() => onOpenChange(!open)}
        className="flex h-9 w-full items-center gap-2 rounded-md border border-slate-300 bg-white px-3 text-left text-xs text-slate-800 dark:border-white/10 dark:bg-white/5 dark:text-slate-100"
      >
        {code === null ? (
          <span className="flex-1 text-slate-400">{props.placeholder}</span>
        ) : (
          <span className="flex-1 truncate">
            <span className="mr-1 font-mono text-amber-600 dark:text-amber-400">[{code}]</span>{" "}
            {getCommandInfo(code, engineType).name}
          </span>
        )}
        <ChevronDown size={14} className="text-slate-400" />
      </button>
      {open && (
        <div className={`${MENU_CLASS} w-full`} role="listbox">
          <div className="px-2 pb-1">
            <SearchField
              value={filter}
              onChange={props.onFilterChange}
              placeholder={props.filterPlaceholder}
              clearLabel={t("globalSearch.clearSearch")}
            />
          </div>
          {entries.length === 0 && (
            <div className="px-3 py-2 text-xs text-slate-500">{t("globalSearch.noCommandsFound")}</div>
          )}
          {entries.map((entry) => (
            <button
              key={entry.code}
              type="button"
              role="option"
              aria-selected={entry.code === code}
              onClick={() => props.onChoose(entry.code)}
              className={MENU_ITEM_CLASS}
            >
              <span className="w-12 font-mono text-amber-600 dark:text-amber-400">[{entry.code}]</span>{" "}
              <span className="flex-1 truncate">{entry.name}</span>
              {entry.code === code && <Check size={12} className="text-amber-500" />}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
