// A compact button showing an id and its name; a click opens the data picker.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { listContextMaps } from "../catalogue/commandCatalog";
import { DataPickerDialog } from "./DataPickerDialog";
import { PICKER_TYPES, commonEventsOf, isPositiveId, padId, pickerId, type PickerType } from "./pickerModel";
import { useProjectCommonEvents } from "./projectCommonEvents";
import type { CommandContext } from "../../foundation/model";

export interface DataPickerFieldProps {
  type: PickerType;
  value: number | null | undefined;
  onChange: (id: number) => void;
  context: CommandContext | null | undefined;
  disabled?: boolean;
  className?: string;
  title?: string;
}

function nameWithId(list: unknown, id: number): string {
  if (!Array.isArray(list)) return "";
  const entry: unknown = list.find((e) => typeof e === "object" && e !== null && (e as { id?: unknown }).id === id);
  const name = (entry as { name?: unknown } | undefined)?.name;
  return typeof name === "string" ? name : "";
}

function nameAt(list: unknown, id: number): string {
  const name: unknown = Array.isArray(list) ? list[id] : undefined;
  return typeof name === "string" ? name : "";
}

export function DataPickerField({
  type,
  value,
  onChange,
  context,
  disabled = false,
  className = "",
  title,
}: DataPickerFieldProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const id = pickerId(value);
  const ownEvents = commonEventsOf(context, []);
  const projectEvents = useProjectCommonEvents(
    type === "commonEvent" && ownEvents.length === 0 && isPositiveId(value),
    context?.projectPath,
  );

  let name: string;
  if (type === "switch") name = nameAt(context?.switches, id);
  else if (type === "variable") name = nameAt(context?.variables, id);
  else if (type === "commonEvent") name = nameWithId(ownEvents.length > 0 ? ownEvents : projectEvents, id);
  else if (type === "item") name = nameWithId(context?.items, id);
  else if (type === "actor") name = nameWithId(context?.actors, id);
  else name = nameWithId(listContextMaps(context), id);

  const shownName = name || t("dataPicker.unnamed");
  return (
    <>
      <button
        type="button"
        disabled={disabled}
        onClick={() => setOpen(true)}
        title={t("dataPicker.triggerTooltip", { type, id: `#${padId(id)}`, name: shownName })}
        className={[
          "flex h-8 w-full min-w-0 items-center gap-2 rounded-md border px-2 text-left text-xs transition-colors",
          "border-slate-300 bg-white hover:border-amber-500 dark:border-white/10 dark:bg-white/5",
          "disabled:cursor-not-allowed disabled:opacity-50",
          className,
        ].join(" ")}
      >
        <span className={`shrink-0 font-mono font-semibold ${PICKER_TYPES[type].accentClassName}`}>#{padId(id)}:</span>
        <span className={`truncate ${name ? "text-slate-800 dark:text-slate-100" : "italic text-slate-400"}`}>
          {shownName}
        </span>
      </button>
      <DataPickerDialog
        isOpen={open}
        type={type}
        selectedId={id}
        context={context}
        onSelect={onChange}
        onClose={() => setOpen(false)}
        title={title}
      />
    </>
  );
}
