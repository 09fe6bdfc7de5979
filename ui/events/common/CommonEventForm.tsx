// The form of one common event: header with the find button and the save status, name, trigger,
// condition switch, and its command list.
import { useTranslation } from "react-i18next";
import { CheckCircle2, Info, Search, XCircle } from "lucide-react";
import { Select, TextInput } from "../../foundation/controls";
import type { CommandContext, CommandListQuery } from "../../foundation/model";
import type { Status } from "../../foundation/session";
import { CommandList } from "../list/CommandList";
import { DataPickerField } from "../picker/DataPickerField";
import { nameOf, padId3, type CommonEventRow, type PlainItem } from "./commonEventsModel";

export interface CommonEventFormProps {
  row: CommonEventRow;
  context: CommandContext;
  status: Status | null;
  /** The name is stored as bytes that are no text: shown, not edited. */
  nameReadOnly: boolean;
  onChange: (fields: PlainItem) => void;
  onSearchCommandList?: (query: CommandListQuery) => void;
}

const STATUS_COLOUR: Record<Status["type"], string> = {
  success: "text-emerald-600",
  error: "text-red-600",
  info: "text-sky-600",
};

function integerOr(text: string, fallback: number): number {
  const value = Number.parseInt(text, 10);
  return Number.isFinite(value) ? value : fallback;
}

export function CommonEventForm({
  row,
  context,
  status,
  nameReadOnly,
  onChange,
  onSearchCommandList,
}: CommonEventFormProps) {
  const { t } = useTranslation();
  const { item, id } = row;
  const name = nameOf(item);
  const shownName = name || t("commonEvents.untitled");
  const list = Array.isArray(item.list) ? item.list : [];
  const trigger = item.trigger ?? 0;

  return (
    <div className="flex min-h-0 min-w-0 flex-1 flex-col gap-3 p-4">
      <header className="flex items-center gap-3">
        <span className="font-mono text-xs text-slate-400">#{padId3(id)}</span>
        <h2 className="min-w-0 truncate text-sm font-bold text-slate-800 dark:text-slate-100">{shownName}</h2>
        <span className="text-xs text-slate-400">{t("commonEvents.title")}</span>
        <span className="flex-1" />
        {status && (
          <span
            role="status"
            data-testid="common-events-status"
            className={`flex items-center gap-1 text-xs ${STATUS_COLOUR[status.type]}`}
          >
            {status.type === "success" ? (
              <CheckCircle2 size={14} />
            ) : status.type === "error" ? (
              <XCircle size={14} />
            ) : (
              <Info size={14} />
            )}
            {status.text}
          </span>
        )}
        {onSearchCommandList && (
          <button
            type="button"
            onClick={() =>
              onSearchCommandList({ name: `Common Event #${id}: ${shownName}`, list, source: { commonEventId: id } })
            }
            className="flex items-center gap-1 rounded-md border border-slate-300 px-2 py-1 text-xs font-semibold text-slate-600 hover:border-amber-500 dark:border-white/15 dark:text-slate-300"
          >
            <Search size={12} />
            {t("commonEvents.findMatchingCommands")}
          </button>
        )}
      </header>
      <div className="grid grid-cols-3 gap-3">
        <TextInput
          label={t("database.itemNamePlaceholder")}
          placeholder={t("commonEvents.namePlaceholder")}
          value={typeof item.name === "string" ? item.name : ""}
          readOnly={nameReadOnly}
          onChange={(event) => onChange({ name: event.target.value })}
          data-testid="common-event-name"
        />
        <Select
          label={t("commonEvents.triggerLabel")}
          value={typeof trigger === "object" ? "" : String(trigger)}
          options={[
            { value: "0", label: t("commonEvents.triggerNone") },
            { value: "1", label: t("commonEvents.triggerAutorun") },
            { value: "2", label: t("commonEvents.triggerParallel") },
          ]}
          unknownValueLabel={(value) => value}
          onChange={(event) => onChange({ trigger: integerOr(event.target.value, 0) })}
          data-testid="common-event-trigger"
        />
        <div>
          <span className="mb-1 block text-xs font-bold text-slate-700 dark:text-slate-200">
            {t("commonEvents.conditionSwitch")}
          </span>
          <DataPickerField
            type="switch"
            value={typeof item.switch_id === "number" ? item.switch_id : 1}
            context={context}
            onChange={(switchId) => onChange({ switch_id: switchId })}
          />
        </div>
      </div>
      <CommandList
        list={list}
        context={context}
        title={t("commonEvents.commands")}
        onChangeList={(next) => onChange({ list: next })}
        className="min-h-0 flex-1"
      />
    </div>
  );
}
