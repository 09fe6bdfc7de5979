// Asks for the number of switch or variable slots; only 1 to 9999 can be applied.
import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { Modal, NumberInput } from "../../foundation/controls";
import { MAX_SLOTS } from "./nameOperations";

export interface ChangeMaximumDialogProps {
  isOpen: boolean;
  typeLabel: string;
  initialValue: number;
  onApply: (count: number) => void;
  onClose: () => void;
}

/** The typed text as an integer, 1 when it is not one. */
function readSlotCount(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isFinite(value) ? value : 1;
}

export function ChangeMaximumDialog({ isOpen, typeLabel, initialValue, onApply, onClose }: ChangeMaximumDialogProps) {
  const { t } = useTranslation();
  const [value, setValue] = useState(initialValue);
  useEffect(() => {
    if (isOpen) setValue(initialValue);
  }, [isOpen, initialValue]);
  const valid = value >= 1 && value <= MAX_SLOTS;

  const apply = () => {
    if (valid) onApply(value);
  };

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      closeOnBackdropClick
      className="max-w-sm"
      ariaLabel={t("switchesVariables.changeMaxTitle", { type: typeLabel })}
    >
      <form
        className="flex flex-col gap-4 p-5"
        onSubmit={(event) => {
          event.preventDefault();
          apply();
        }}
      >
        <div>
          <h2 className="text-sm font-bold">{t("switchesVariables.changeMaxTitle", { type: typeLabel })}</h2>
          <p className="mt-1 text-xs text-slate-500">{t("switchesVariables.changeMaxSubtitle")}</p>
        </div>
        <NumberInput
          label={t("switchesVariables.maxCountLabel")}
          min={1}
          max={MAX_SLOTS}
          value={value}
          aria-invalid={!valid}
          autoFocus
          onChange={(event) => setValue(readSlotCount(event.target.value))}
        />
        <div className="flex justify-end gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded-md px-3 py-1.5 text-xs hover:bg-slate-100 dark:hover:bg-white/5"
          >
            {t("switchesVariables.cancel")}
          </button>
          <button
            type="submit"
            disabled={!valid}
            className="rounded-md bg-amber-500 px-3 py-1.5 text-xs font-bold text-white hover:bg-amber-600 disabled:opacity-50"
          >
            {t("switchesVariables.apply")}
          </button>
        </div>
      </form>
    </Modal>
  );
}
