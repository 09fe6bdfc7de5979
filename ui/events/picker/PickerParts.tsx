// The range chips and the footer of the data picker.
import { useTranslation } from "react-i18next";
import { padId, type RangeChip } from "./pickerModel";

function chipClass(active: boolean): string {
  return [
    "rounded-full px-2 py-0.5 text-[10px] font-semibold transition-colors",
    active
      ? "bg-amber-500 text-white"
      : "bg-slate-100 text-slate-600 hover:bg-slate-200 dark:bg-white/10 dark:text-slate-300",
  ].join(" ");
}

export function RangeChips({
  chips,
  range,
  onRange,
}: {
  chips: readonly RangeChip[];
  range: string;
  onRange: (key: string) => void;
}) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-wrap items-center gap-1">
      <span className="mr-1 text-[10px] font-semibold text-slate-500">{t("dataPicker.rangeLabel")}</span>
      <button
        type="button"
        aria-pressed={range === "all"}
        className={chipClass(range === "all")}
        onClick={() => onRange("all")}
      >
        {t("dataPicker.all")}
      </button>
      {chips.map((chip) => (
        <button
          key={chip.key}
          type="button"
          aria-pressed={range === chip.key}
          className={chipClass(range === chip.key)}
          onClick={() => onRange(chip.key)}
        >
          {chip.label}
        </button>
      ))}
    </div>
  );
}

export interface PickerFooterProps {
  selectedId: number;
  name: string;
  onCancel: () => void;
  onChoose: () => void;
}

export function PickerFooter({ selectedId, name, onCancel, onChoose }: PickerFooterProps) {
  const { t } = useTranslation();
  return (
    <div className="flex items-center gap-2 border-t border-slate-200 px-4 py-3 text-xs dark:border-white/10">
      <span className="text-slate-500">{t("dataPicker.selected")}</span>
      <span className="font-mono font-semibold">#{padId(selectedId)}</span>
      <span className="min-w-0 flex-1 truncate text-slate-700 dark:text-slate-200">
        {name || t("dataPicker.unnamed")}
      </span>
      <button
        type="button"
        onClick={onCancel}
        className="rounded-md px-3 py-1.5 font-semibold text-slate-600 hover:bg-slate-100 dark:text-slate-300 dark:hover:bg-white/10"
      >
        {t("dataPicker.cancel")}
      </button>
      <button
        type="button"
        onClick={onChoose}
        className="rounded-md bg-amber-500 px-3 py-1.5 font-semibold text-white hover:bg-amber-600"
      >
        {t("dataPicker.select", { id: padId(selectedId) })}
      </button>
    </div>
  );
}
