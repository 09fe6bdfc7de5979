// The dialog that places an event template at a cell: search, newest first, place or delete.
import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import type { Ref } from "react";
import { useTranslation } from "react-i18next";
import { Trash2 } from "lucide-react";
import { CloseButton, Modal, SearchField, useListKeyboardNav } from "../../foundation/controls";
import { askYesNo } from "../../foundation/host";
import { templatePageCount, templatePickerRows } from "./templatePickerModel";
import type { EventTemplate, EventTemplates } from "./templatesFile";

export interface TemplatePickerProps {
  isOpen: boolean;
  templates: EventTemplates;
  targetCoords: { x: number; y: number } | null | undefined;
  onSelectTemplate: (template: EventTemplate) => void;
  onDeleteTemplate: (id: string) => void;
  onClose: () => void;
}

const SEARCH_FOCUS_DELAY_MS = 50;

export function TemplatePicker(props: TemplatePickerProps) {
  if (!props.isOpen) return null;
  return <OpenTemplatePicker {...props} />;
}

function OpenTemplatePicker({
  templates,
  targetCoords,
  onSelectTemplate,
  onDeleteTemplate,
  onClose,
}: TemplatePickerProps) {
  const { t } = useTranslation();
  const [search, setSearch] = useState("");
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const searchBox = useRef<HTMLInputElement>(null);

  useEffect(() => {
    const timer = setTimeout(() => searchBox.current?.focus(), SEARCH_FOCUS_DELAY_MS);
    return () => clearTimeout(timer);
  }, []);

  const rows = useMemo(() => templatePickerRows(templates, search), [templates, search]);
  const selectedIndex = rows.findIndex((row) => row.id === selectedId);
  // The first match is selected whenever the selection is not among the matches.
  useEffect(() => {
    if (selectedIndex < 0 && rows.length > 0) setSelectedId(rows[0].id);
  }, [rows, selectedIndex]);

  const place = useCallback((template: EventTemplate) => onSelectTemplate(template), [onSelectTemplate]);
  const select = useCallback((template: EventTemplate) => setSelectedId(template.id), []);
  const nav = useListKeyboardNav({ items: rows, selectedIndex, onSelect: select, onEnter: place });

  const askDelete = async (template: EventTemplate) => {
    if (await askYesNo(t("templates.deleteConfirm", { name: template.name }))) onDeleteTemplate(template.id);
  };

  const empty = Object.keys(templates).length === 0;
  return (
    <Modal
      isOpen
      onClose={onClose}
      className="max-w-lg"
      containerClassName="z-[60]"
      ariaLabel={t("templates.pickerTitle")}
    >
      <div className="flex items-center gap-2 border-b border-slate-200 px-4 py-3 dark:border-white/10">
        <h2 className="flex-1 text-sm font-bold text-purple-600 dark:text-purple-300">{t("templates.pickerTitle")}</h2>
        {targetCoords && (
          <span className="rounded-full bg-slate-100 px-2 py-0.5 font-mono text-[10px] text-slate-600 dark:bg-white/10 dark:text-slate-300">
            {t("mapCanvas.coordStatus", { x: targetCoords.x, y: targetCoords.y })}
          </span>
        )}
        <CloseButton label={t("common.cancel")} onClose={onClose} />
      </div>
      <div className="border-b border-slate-200 px-4 py-3 dark:border-white/10">
        <SearchField
          ref={searchBox}
          accent="purple"
          value={search}
          onChange={setSearch}
          onKeyDown={(event) => {
            if (event.key === "Enter" && selectedIndex >= 0) {
              event.preventDefault();
              place(rows[selectedIndex]);
            } else nav.handleSearchKeyDown(event);
          }}
          placeholder={t("templates.searchPlaceholder")}
        />
      </div>
      <div
        ref={nav.containerRef}
        role="listbox"
        tabIndex={0}
        onKeyDown={nav.handleKeyDown}
        className="max-h-[50vh] min-h-32 overflow-y-auto outline-none"
      >
        {rows.map((template, index) => (
          <TemplateRow
            key={template.id}
            template={template}
            selected={index === selectedIndex}
            rowRef={index === selectedIndex ? nav.activeItemRef : undefined}
            onSelect={() => {
              setSelectedId(template.id);
              nav.focusList();
            }}
            onPlace={() => place(template)}
            onDelete={() => void askDelete(template)}
          />
        ))}
        {rows.length === 0 && (
          <p className="p-6 text-center text-xs text-slate-500">
            {empty ? t("templates.noTemplatesAvailable") : t("templates.noTemplatesFound")}
          </p>
        )}
      </div>
    </Modal>
  );
}

interface TemplateRowProps {
  template: EventTemplate;
  selected: boolean;
  rowRef?: Ref<HTMLDivElement>;
  onSelect: () => void;
  onPlace: () => void;
  onDelete: () => void;
}

function TemplateRow({ template, selected, rowRef, onSelect, onPlace, onDelete }: TemplateRowProps) {
  const { t } = useTranslation();
  return (
    <div
      ref={rowRef}
      role="option"
      aria-selected={selected}
      data-template-id={template.id}
      onClick={onSelect}
      onDoubleClick={onPlace}
      className={[
        "flex cursor-pointer items-center gap-2 border-b border-slate-100 px-4 py-2 text-xs dark:border-white/5",
        selected ? "bg-purple-500/15" : "hover:bg-slate-500/5",
      ].join(" ")}
    >
      <div className="min-w-0 flex-1">
        <div className="truncate font-semibold text-slate-800 dark:text-slate-100">{template.name}</div>
        <div className="mt-0.5 flex items-center gap-2 text-[10px] text-slate-500">
          <span className="rounded bg-purple-500/15 px-1.5 py-0.5 font-mono text-purple-700 dark:text-purple-300">
            {t("templates.sourceLocation", { mapId: template.mapId, eventId: template.eventId })}
          </span>
          <span>{t("templates.pageCount", { count: templatePageCount(template) })}</span>
        </div>
      </div>
      <button
        type="button"
        title={t("templates.deleteTemplate")}
        aria-label={t("templates.deleteTemplate")}
        onClick={(event) => {
          event.stopPropagation();
          onDelete();
        }}
        className="rounded p-1 text-slate-400 hover:bg-red-500/10 hover:text-red-500"
      >
        <Trash2 size={14} />
      </button>
      <button
        type="button"
        onClick={(event) => {
          event.stopPropagation();
          onPlace();
        }}
        className="rounded-md bg-purple-600 px-2.5 py-1 text-[11px] font-semibold text-white hover:bg-purple-500"
      >
        {t("templates.placeButton")}
      </button>
    </div>
  );
}
