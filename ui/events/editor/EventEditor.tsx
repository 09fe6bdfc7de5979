// The dialog in which one map event is edited: name and footprint, pages with their conditions,
// graphic, movement, trigger, priority, options and command list, and its template. Everything is
// edited on a private copy; Save hands the event to the workspace, which stores it. The editor
// writes no file.
//
//   <EventEditor event={event} context={context} projectPath={path} mapId={3} initialPageIndex={0}
//     onSaveEvent={store} onSaveAsTemplate={saveTemplate} onRemoveTemplate={removeTemplate} onClose={close} />
import { memo, useCallback, useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { askYesNo } from "../../foundation/host";
import { Modal } from "../../foundation/controls";
import type { EngineType, CommandContext, CommandListQuery, PlainRecord } from "../../foundation/model";
import { defaultEventPage, type MapEvent } from "../../map";
import { CommandList } from "../list/CommandList";
import { ConditionsPanel } from "./ConditionsPanel";
import { EventHeader } from "./EventHeader";
import {
  addPage,
  deletePage,
  eventToSave,
  isWide,
  openEvent,
  pageCount,
  queryName,
  setPage,
  setPageFields,
  setPagePart,
  shownIndex,
  shownPage,
  withFullCondition,
} from "./eventEditorModel";
import { GraphicPanel } from "./GraphicPanel";
import { MovementPanel } from "./MovementPanel";
import { PageBar } from "./PageBar";
import { copiedPage, copyPage, hasCopiedPage } from "./pageClipboard";
import { TemplateNameDialog, TemplateRemovalDialog } from "./TemplateDialogs";
import { TriggerPanel } from "./TriggerPanel";
import { useEventTemplate, type EventTemplateOptions } from "./useEventTemplate";

// A change of the command list leaves the conditions and the graphic as they were: not drawn again.
const Conditions = memo(ConditionsPanel);
const Graphic = memo(GraphicPanel);

export interface EventEditorProps extends Pick<
  EventTemplateOptions,
  "onSaveAsTemplate" | "onRemoveTemplate" | "onFindTemplateInstances"
> {
  event: MapEvent;
  context: CommandContext;
  projectPath?: string;
  initialPageIndex?: number;
  mapId?: number;
  isTemplate?: boolean;
  onSaveEvent: (event: MapEvent) => void;
  onClose: () => void;
  onSearchCommandList?: (query: CommandListQuery) => void;
}

export function EventEditor(props: EventEditorProps) {
  const { context, initialPageIndex = 0, mapId, onSaveEvent, onClose, onSearchCommandList } = props;
  const { t } = useTranslation();
  const engine: EngineType = context.engineType ?? "unknown";
  const projectPath = props.projectPath || context.projectPath || "";
  const [event, setEvent] = useState<MapEvent>(() => openEvent(props.event));
  const [index, setIndex] = useState(() => shownIndex(event, initialPageIndex));
  const [collapsed, setCollapsed] = useState(false);
  const [canPaste, setCanPaste] = useState(() => hasCopiedPage(engine));
  const template = useEventTemplate({
    event,
    context,
    mapId,
    isTemplate: props.isTemplate ?? false,
    onSaveAsTemplate: props.onSaveAsTemplate,
    onRemoveTemplate: props.onRemoveTemplate,
    onFindTemplateInstances: props.onFindTemplateInstances,
  });

  const eventRef = useRef(event);
  eventRef.current = event;
  // A later page index within the pages makes that page current.
  useEffect(() => {
    if (Number.isInteger(initialPageIndex) && initialPageIndex >= 0 && initialPageIndex < pageCount(eventRef.current))
      setIndex(initialPageIndex);
  }, [initialPageIndex]);

  const current = shownIndex(event, index);
  const page = shownPage(event, current, engine);
  const wide = isWide(event);
  const change = useCallback(
    (fields: PlainRecord) => setEvent((e) => setPageFields(e, current, fields, engine)),
    [current, engine],
  );
  const changeCondition = useCallback(
    (fields: PlainRecord) => setEvent((e) => setPagePart(e, current, "condition", fields, engine)),
    [current, engine],
  );
  const changeGraphic = useCallback(
    (fields: PlainRecord) => setEvent((e) => setPagePart(e, current, "graphic", fields, engine)),
    [current, engine],
  );
  const toggleConditions = useCallback(() => setCollapsed((c) => !c), []);
  const pageNumber = { page: current + 1 };

  const reset = async () => {
    if (await askYesNo(t("eventEditor.resetPageConfirm", pageNumber)))
      setEvent((e) => setPage(e, current, defaultEventPage(engine), engine));
  };
  const remove = async () => {
    if (pageCount(event) <= 1 || !(await askYesNo(t("eventEditor.deletePageConfirm", pageNumber)))) return;
    const next = deletePage(eventRef.current, current);
    setEvent(next.event);
    setIndex(next.index);
  };
  const add = () => {
    const next = addPage(eventRef.current, engine);
    setEvent(next.event);
    setIndex(next.index);
  };
  const paste = () => {
    const copied = copiedPage(engine);
    if (copied !== undefined) setEvent((e) => setPage(e, current, withFullCondition(copied, engine), engine));
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      className="h-[92vh] max-w-6xl"
      ariaLabel={t("eventEditor.eventBadge", { id: event.id })}
    >
      <EventHeader
        event={event}
        template={template}
        onChange={(fields) => setEvent((e) => ({ ...e, ...fields }))}
        onSave={() => onSaveEvent(eventToSave(event, engine))}
        onClose={onClose}
      />
      <PageBar
        count={pageCount(event)}
        current={current}
        canPaste={canPaste}
        onSelect={setIndex}
        onAdd={add}
        onCopy={() => {
          copyPage(page, engine);
          setCanPaste(true);
        }}
        onPaste={paste}
        onReset={() => void reset()}
        onDelete={() => void remove()}
        onFindMatching={
          onSearchCommandList &&
          (() =>
            onSearchCommandList({
              name: queryName(event, current),
              list: Array.isArray(page.list) ? page.list : [],
              source: { eventId: event.id, pageIndex: current },
            }))
        }
      />
      <div className="flex min-h-0 flex-1 gap-3 p-4">
        <div className="flex w-[26rem] shrink-0 flex-col gap-3 overflow-y-auto">
          <Conditions
            condition={page.condition}
            engineType={engine}
            context={context}
            isWide={wide}
            collapsed={collapsed}
            onToggle={toggleConditions}
            onChange={changeCondition}
          />
          <Graphic graphic={page.graphic} engineType={engine} projectPath={projectPath} onChange={changeGraphic} />
          <MovementPanel page={page} context={context} isWide={wide} onChange={change} />
          <TriggerPanel page={page} engineType={engine} onChange={change} />
        </div>
        <CommandList
          key={current}
          list={page.list}
          context={context}
          isWideEvent={wide}
          onChangeList={(list) => change({ list })}
          className="min-h-0 min-w-0 flex-1"
        />
      </div>
      {template.dialog.kind === "name" && (
        <TemplateNameDialog
          name={template.dialog.name}
          onChangeName={(name) => template.setDialog({ kind: "name", name })}
          onCancel={() => template.setDialog({ kind: "none" })}
          onSave={() => void template.saveNamed()}
        />
      )}
      {template.dialog.kind === "removal" && (
        <TemplateRemovalDialog
          instances={template.dialog.instances}
          mode={template.dialog.mode}
          busy={template.busy}
          onMode={(mode) => template.dialog.kind === "removal" && template.setDialog({ ...template.dialog, mode })}
          onCancel={() => template.setDialog({ kind: "none" })}
          onProceed={() => void template.proceedRemoval()}
        />
      )}
    </Modal>
  );
}
