// Stands where the event editor goes while the workspace has none: it names the event and can
// hand it back unchanged, so that a new event can still join the map.
import { useTranslation } from "react-i18next";
import { Modal } from "../../../foundation/controls";
import type { MapEventEditorProps } from "./eventEditorSlot";

export function EventEditorPlaceholder({ event, onSaveEvent, onClose }: MapEventEditorProps) {
  const { t } = useTranslation();
  const name = typeof event.name === "string" && event.name !== "" ? event.name : t("maps.unnamedEvent");
  return (
    <Modal isOpen onClose={onClose} className="max-w-md" ariaLabel={t("eventEditor.eventBadge", { id: event.id })}>
      <div className="flex flex-col gap-3 p-5" data-testid="event-editor-placeholder">
        <h2 className="text-sm font-bold">
          {t("eventEditor.eventBadge", { id: event.id })} <span className="font-normal text-slate-500">{name}</span>
        </h2>
        <p className="text-xs text-slate-600 dark:text-slate-300">{t("maps.eventEditorUnavailable")}</p>
        <div className="flex justify-end gap-2">
          <button
            type="button"
            onClick={onClose}
            className="rounded-md px-3 py-1.5 text-xs hover:bg-slate-100 dark:hover:bg-white/5"
          >
            {t("eventEditor.cancel")}
          </button>
          <button
            type="button"
            onClick={() => onSaveEvent(event)}
            className="rounded-md bg-amber-500 px-3 py-1.5 text-xs font-bold text-white hover:bg-amber-600"
          >
            {t("eventEditor.saveEvent")}
          </button>
        </div>
      </div>
    </Modal>
  );
}
