// The event editor's header: id badge, name, footprint, the template button, Save and close.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { Loader2, Star } from "lucide-react";
import { CloseButton } from "../../foundation/controls";
import type { PlainRecord } from "../../foundation/model";
import type { MapEvent } from "../../map";
import { footprintSide, sideOf } from "./eventEditorModel";
import type { EventTemplate } from "./useEventTemplate";

export interface EventHeaderProps {
  event: MapEvent;
  template: EventTemplate;
  onChange: (fields: PlainRecord) => void;
  onSave: () => void;
  onClose: () => void;
}

/** A footprint side: shows what is typed while focused, stores the side held within 1 … 20. */
function SideField({ label, value, onChange }: { label: string; value: number; onChange: (side: number) => void }) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <label className="flex items-center gap-1 text-xs font-bold text-slate-500">
      {label}
      <input
        type="number"
        min={1}
        max={20}
        value={typed ?? String(value)}
        onFocus={() => setTyped(String(value))}
        onBlur={() => setTyped(null)}
        onChange={(event) => {
          setTyped(event.target.value);
          onChange(footprintSide(event.target.value));
        }}
        className="h-8 w-14 rounded-md border border-slate-300 px-2 font-mono font-normal text-slate-800 outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5 dark:text-slate-100"
      />
    </label>
  );
}

export function EventHeader({ event, template, onChange, onSave, onClose }: EventHeaderProps) {
  const { t } = useTranslation();
  const templateTitle = template.busy
    ? t("templates.checkingInstances")
    : template.isTemplate
      ? t("eventEditor.isTemplateTooltip")
      : t("eventEditor.saveAsTemplate");
  return (
    <header className="flex items-center gap-3 border-b border-slate-200 px-4 py-3 dark:border-white/10">
      <span className="rounded-md bg-amber-500/15 px-2 py-1 text-xs font-bold text-amber-700 dark:text-amber-300">
        {t("eventEditor.eventBadge", { id: event.id })}
      </span>
      <input
        value={typeof event.name === "string" ? event.name : ""}
        aria-label={t("eventEditor.eventBadge", { id: event.id })}
        autoCapitalize="off"
        autoCorrect="off"
        spellCheck={false}
        onChange={(e) => onChange({ name: e.target.value })}
        data-testid="event-name"
        className="h-8 min-w-0 flex-1 rounded-md border border-slate-300 px-3 text-sm outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5"
      />
      <SideField
        label={t("eventEditor.widthLabel")}
        value={sideOf(event.width)}
        onChange={(width) => onChange({ width })}
      />
      <SideField
        label={t("eventEditor.heightLabel")}
        value={sideOf(event.height)}
        onChange={(height) => onChange({ height })}
      />
      <button
        type="button"
        title={templateTitle}
        aria-label={templateTitle}
        aria-pressed={template.isTemplate}
        disabled={template.busy}
        onClick={() => void template.toggle()}
        className="rounded-md p-1.5 text-slate-500 hover:bg-slate-500/10 disabled:opacity-50"
      >
        {template.busy ? (
          <Loader2 size={16} className="animate-spin" />
        ) : (
          <Star size={16} className={template.isTemplate ? "fill-amber-400 text-amber-500" : ""} />
        )}
      </button>
      <button
        type="button"
        onClick={onSave}
        data-testid="event-save"
        className="rounded-md bg-amber-500 px-3 py-1.5 text-xs font-bold text-white hover:bg-amber-600"
      >
        {t("eventEditor.saveEvent")}
      </button>
      <CloseButton label={t("eventEditor.cancel")} onClose={onClose} />
    </header>
  );
}
