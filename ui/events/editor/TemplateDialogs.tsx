// The two template dialogs of the event editor: naming a new template, and removing a template
// whose placed copies are detached or deleted.
import { useEffect, useRef } from "react";
import { useTranslation } from "react-i18next";
import { Modal, isComposingKey } from "../../foundation/controls";
import type { TemplateInstance, UnlinkMode } from "../../map";
import { DialogButton, DialogFooter, DialogHeader } from "../fields/DialogParts";

export function TemplateNameDialog({
  name,
  onChangeName,
  onCancel,
  onSave,
}: {
  name: string;
  onChangeName: (name: string) => void;
  onCancel: () => void;
  onSave: () => void;
}) {
  const { t } = useTranslation();
  const box = useRef<HTMLInputElement>(null);
  useEffect(() => box.current?.focus(), []);
  return (
    <Modal
      isOpen
      onClose={onCancel}
      className="max-w-sm"
      containerClassName="z-[60]"
      ariaLabel={t("eventEditor.saveTemplateTitle")}
    >
      <DialogHeader
        title={t("eventEditor.saveTemplateTitle")}
        closeLabel={t("eventEditor.cancel")}
        onClose={onCancel}
      />
      <label className="flex flex-col gap-1 p-4 text-xs font-bold text-slate-700 dark:text-slate-200">
        {t("eventEditor.templateNameLabel")}
        <input
          ref={box}
          value={name}
          autoCapitalize="off"
          autoCorrect="off"
          spellCheck={false}
          onChange={(event) => onChangeName(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter" && !isComposingKey(event)) {
              event.preventDefault();
              onSave();
            }
          }}
          className="h-9 rounded-md border border-slate-300 px-3 font-normal outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5"
        />
      </label>
      <DialogFooter>
        <DialogButton onClick={onCancel}>{t("eventEditor.cancel")}</DialogButton>
        <DialogButton primary onClick={onSave}>
          {t("eventEditor.saveTemplateConfirm")}
        </DialogButton>
      </DialogFooter>
    </Modal>
  );
}

export interface TemplateRemovalDialogProps {
  instances: readonly TemplateInstance[];
  mode: UnlinkMode;
  busy: boolean;
  onMode: (mode: UnlinkMode) => void;
  onCancel: () => void;
  onProceed: () => void;
}

export function TemplateRemovalDialog({
  instances,
  mode,
  busy,
  onMode,
  onCancel,
  onProceed,
}: TemplateRemovalDialogProps) {
  const { t } = useTranslation();
  const count = instances.length;
  const choice = (value: UnlinkMode, label: string, description: string) => (
    <label className="flex cursor-pointer items-start gap-2 rounded-md border border-slate-200 p-2 dark:border-white/10">
      <input
        type="radio"
        name="template-removal"
        className="mt-0.5 accent-amber-500"
        checked={mode === value}
        onChange={() => onMode(value)}
      />
      <span>
        <span className="block text-xs font-bold">{label}</span>
        <span className="block text-[11px] text-slate-500">{description}</span>
      </span>
    </label>
  );
  return (
    <Modal
      isOpen
      onClose={onCancel}
      className="max-w-md"
      containerClassName="z-[60]"
      ariaLabel={t("templates.unstarConfirmTitle")}
    >
      <DialogHeader title={t("templates.unstarConfirmTitle")} closeLabel={t("common.cancel")} onClose={onCancel} />
      <div className="flex flex-col gap-2 p-4 text-xs text-slate-700 dark:text-slate-200">
        <p>{t("templates.unstarInstancesWarning", { count })}</p>
        <ul className="max-h-32 overflow-y-auto font-mono text-[11px]">
          {instances.map((instance) => (
            <li key={`${instance.mapFile}:${instance.eventId}`}>
              {t("templates.instanceItem", { mapId: instance.mapId, eventId: instance.eventId })}
            </li>
          ))}
        </ul>
        <p className="font-semibold">{t("templates.unstarChoicePrompt")}</p>
        {choice("detach", t("templates.unstarOptionDetach"), t("templates.unstarOptionDetachDesc"))}
        {choice("delete", t("templates.unstarOptionDelete"), t("templates.unstarOptionDeleteDesc", { count }))}
      </div>
      <DialogFooter>
        <DialogButton onClick={onCancel}>{t("common.cancel")}</DialogButton>
        <DialogButton primary disabled={busy} onClick={onProceed}>
          {mode === "delete" ? t("templates.unstarProceedDelete") : t("templates.unstarProceedDetach")}
        </DialogButton>
      </DialogFooter>
    </Modal>
  );
}
