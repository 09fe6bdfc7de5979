// Picks a command to insert, by category, name or code. It does not close itself: its owner closes
// it when a command arrives.
//
//   <AddCommandDialog engineType={engine} onAddCommand={(command) => insert(command)} onClose={close} />
//
// Props: `engineType`, `onAddCommand` ({i: 0, c, p: the code's default parameters}), `onClose`.
import { useEffect, useMemo, useRef, useState } from "react";
import type { KeyboardEvent } from "react";
import { useTranslation } from "react-i18next";
import { Modal, SearchField, isComposingKey } from "../../foundation/controls";
import type { EngineType } from "../../foundation/model";
import {
  COMMAND_CATEGORIES,
  getCategoryInfo,
  listAddableCommands,
  type CommandInfo,
} from "../catalogue/commandCatalog";
import { defaultCommandParameters } from "../catalogue/parameterShapes";
import { DialogButton, DialogFooter, DialogHeader, TabBar } from "../fields/DialogParts";
import type { EventCommand } from "../structure/commandLines";
import { filterCommands, type CategoryTab } from "./commandDialogModel";

export interface AddCommandDialogProps {
  engineType?: EngineType;
  onAddCommand: (command: EventCommand) => void;
  onClose: () => void;
}

export function AddCommandDialog({ engineType, onAddCommand, onClose }: AddCommandDialogProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<CategoryTab>("all");
  const [filter, setFilter] = useState("");
  const box = useRef<HTMLInputElement>(null);
  const commands = useMemo(() => listAddableCommands(engineType), [engineType]);
  const shown = useMemo(() => filterCommands(commands, tab, filter), [commands, tab, filter]);

  useEffect(() => box.current?.focus(), []);

  const insert = (info: CommandInfo) =>
    onAddCommand({ i: 0, c: info.code, p: defaultCommandParameters(info.code, engineType) });
  const type = (text: string) => {
    setFilter(text);
    if (text.trim() !== "" && tab !== "all") setTab("all");
  };
  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    // The Enter that ends an input-method composition only ends it.
    if (event.key !== "Enter" || isComposingKey(event)) return;
    event.preventDefault();
    if (shown.length > 0) insert(shown[0]);
  };
  const tabs: [CategoryTab, string][] = [
    ["all", t("addCommand.catAll")],
    ...COMMAND_CATEGORIES.map((c): [CategoryTab, string] => [c.id, t(c.labelKey)]),
  ];

  return (
    <Modal isOpen onClose={onClose} className="h-[600px] max-h-[90vh] max-w-2xl" ariaLabel={t("addCommand.title")}>
      <DialogHeader title={t("addCommand.title")} closeLabel={t("addCommand.cancel")} onClose={onClose} />
      <div className="space-y-2 border-b border-slate-200 px-4 py-3 dark:border-white/10">
        <SearchField
          ref={box}
          value={filter}
          placeholder={t("addCommand.filterPlaceholder")}
          clearLabel={t("addCommand.clearSearch")}
          onChange={type}
          onKeyDown={onKeyDown}
        />
        <TabBar tabs={tabs} value={tab} onChange={setTab} />
      </div>
      <ul className="min-h-0 flex-1 overflow-y-auto p-2">
        {shown.map((info) => {
          const category = getCategoryInfo(info.category);
          return (
            <li key={info.code}>
              <button
                type="button"
                onClick={() => insert(info)}
                className="flex w-full items-center gap-3 rounded-md px-2 py-1.5 text-left text-xs hover:bg-amber-500/10"
              >
                <span className="w-10 font-mono text-slate-400">#{info.code}</span>
                <span
                  className={`w-28 shrink-0 rounded px-1.5 py-0.5 text-center text-[10px] font-semibold ${category.badgeClassName}`}
                >
                  {t(category.labelKey)}
                </span>
                <span className="font-semibold text-slate-800 dark:text-slate-100">{info.name}</span>
              </button>
            </li>
          );
        })}
        {shown.length === 0 && (
          <li className="p-6 text-center text-xs text-slate-500">
            {t("addCommand.noCommandsFound", { query: filter })}
          </li>
        )}
      </ul>
      <DialogFooter>
        <span className="flex-1 text-xs text-slate-500">{t("addCommand.commandsCount", { count: shown.length })}</span>
        <DialogButton onClick={onClose}>{t("addCommand.cancel")}</DialogButton>
      </DialogFooter>
    </Modal>
  );
}
