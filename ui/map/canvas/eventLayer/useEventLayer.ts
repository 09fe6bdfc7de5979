// The event layer's interaction: presses, drags and marquees, double clicks, the context menu and
// the events-mode keys. Every change goes out through the canvas's event callbacks.

import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent as ReactMouseEvent } from "react";
import { getEventClipboard, subscribeEventClipboard } from "../../mapEvents/clipboard";
import { buildRoutePreviews } from "../../motion/routePreview";
import type { MapCanvasProps } from "../mapCanvasProps";
import type { CanvasMode, Cell } from "../view/viewModel";
import { withBounds, type PreviewWithBounds } from "./drawEvents";
import {
  dragStatus,
  dragTo,
  dropDrag,
  hitTest,
  marqueeSelection,
  menuEntries,
  menuPosition,
  pickHit,
  placeEvents,
  pressEvent,
  startDrag,
  type Drag,
  type Marquee,
  type MenuEntry,
  type PlacedEvent,
} from "./eventLayerModel";

/** A double click this soon after a drag is the drag's own release, not a request to open. */
const DOUBLE_CLICK_AFTER_DRAG_MS = 250;

export interface EventLayerInput {
  props: MapCanvasProps;
  mode: CanvasMode;
  mapW: number;
  mapH: number;
  eventsShown: boolean;
  /** The cell under a point of the window, clamped into the map. */
  cellAt: (clientX: number, clientY: number) => Cell;
  hover: Cell;
  /** The hover cell of the last mouse move, which a key may need before it is drawn. */
  latestHover: () => Cell;
  shift: () => boolean;
  redraw: () => void;
}

export interface ContextMenuState {
  x: number;
  y: number;
  tile: Cell;
  targetId: string | null;
  onTile: string[];
}

export type EventKey = "copy" | "cut" | "paste" | "selectAll" | "delete" | "escape";

export function useEventLayer(input: EventLayerInput) {
  const { props, mode, mapW, mapH } = input;
  const placed = useMemo(() => placeEvents(props.mapData?.events, mapW, mapH), [props.mapData?.events, mapW, mapH]);
  const interactive = input.eventsShown ? placed : [];
  const selection = useMemo(
    () => [...(props.selectedEventIds ?? (props.selectedEventId ? [props.selectedEventId] : []))],
    [props.selectedEventIds, props.selectedEventId],
  );
  const previews = useMemo(() => {
    const map = new Map<string, PreviewWithBounds[]>();
    for (const p of placed) {
      const list = buildRoutePreviews(p.event);
      if (list.length > 0) map.set(p.id, list.map(withBounds));
    }
    return map;
  }, [placed]);
  const [drag, setDrag] = useState<Drag | null>(null);
  const [marquee, setMarquee] = useState<Marquee | null>(null);
  const [menu, setMenu] = useState<ContextMenuState | null>(null);
  const [clipboardCount, setClipboardCount] = useState(() => getEventClipboard()?.events.length ?? 0);
  const lastDragEnd = useRef(-Infinity);
  const selectionRef = useRef(selection);
  selectionRef.current = selection;
  const latest = useRef(input);
  latest.current = input;

  useEffect(() => subscribeEventClipboard((clipboard) => setClipboardCount(clipboard.events.length)), []);

  const select = useCallback((ids: string[], leader: string | null) => {
    const p = latest.current.props;
    if (p.onSelectEvents) p.onSelectEvents(ids, leader);
    else p.onSelectEvent?.(leader ?? ids[0] ?? null);
  }, []);

  const closeMenu = useCallback(() => setMenu(null), []);
  const cancel = useCallback(() => {
    setDrag(null);
    setMarquee(null);
  }, []);

  // Leaving events mode drops a drag or marquee under way.
  useEffect(() => {
    if (mode !== "events") cancel();
  }, [mode, cancel]);

  // While a drag or marquee is under way the whole window follows the mouse.
  const active = drag !== null || marquee !== null;
  const dragRef = useRef(drag);
  dragRef.current = drag;
  const marqueeRef = useRef(marquee);
  marqueeRef.current = marquee;
  useEffect(() => {
    if (!active) return;
    const move = (event: MouseEvent) => {
      const cell = latest.current.cellAt(event.clientX, event.clientY);
      if (dragRef.current) setDrag(dragTo(dragRef.current, cell, latest.current.mapW, latest.current.mapH));
      else if (marqueeRef.current) setMarquee({ ...marqueeRef.current, current: cell });
    };
    const up = () => {
      const d = dragRef.current;
      const m = marqueeRef.current;
      setDrag(null);
      setMarquee(null);
      const current = latest.current;
      const shown = current.eventsShown ? placeEvents(current.props.mapData?.events, current.mapW, current.mapH) : [];
      if (d) {
        const result = dropDrag(d, shown, current.shift());
        if (result.type === "move") {
          lastDragEnd.current = performance.now();
          const p = current.props;
          if (p.onMoveEvents) p.onMoveEvents(result.moves, result.targetId, result.mode);
          else if (result.moves.length === 1)
            p.onMoveEvent?.(
              result.moves[0].id,
              { x: result.moves[0].x, y: result.moves[0].y },
              result.targetId,
              result.mode,
            );
        } else if (result.type === "select") {
          select(result.ids, result.leader);
        }
      } else if (m) {
        const ids = marqueeSelection(m, shown, selectionRef.current);
        select(ids, ids[0] ?? null);
      }
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", up);
    window.addEventListener("blur", cancel);
    return () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", up);
      window.removeEventListener("blur", cancel);
    };
  }, [active, cancel, select]);
  // Draw again whenever what the layer shows changes.
  useEffect(() => latest.current.redraw(), [drag, marquee, placed, selection]);

  const mouseDown = (event: ReactMouseEvent, cell: Cell) => {
    setMenu(null);
    if (event.button !== 0) return;
    const toggle = event.shiftKey || event.metaKey || event.ctrlKey;
    const picked = pickHit(hitTest(interactive, cell), selection, event.shiftKey);
    if (picked === null) {
      setMarquee({ start: cell, current: cell, additive: toggle });
      return;
    }
    const press = pressEvent(picked, selection, toggle);
    if (press.selection.join() !== selection.join()) select(press.selection, picked);
    if (press.drags) setDrag(startDrag(picked, cell, press.selection, interactive, press.reduceOnRelease));
  };

  const doubleClick = (cell: Cell) => {
    if (performance.now() - lastDragEnd.current < DOUBLE_CLICK_AFTER_DRAG_MS) return;
    const hit = interactive.find((p) => p.id === hitTest(interactive, cell)[0]);
    const p = latest.current.props;
    if (hit) {
      if (hit.template && p.onNavigateToTemplate) p.onNavigateToTemplate(hit.template.mapId, hit.template.eventId);
      else p.onEditEvent?.(hit.id);
    } else if (mode === "events") {
      p.onCreateEvent?.(cell);
    }
  };

  const contextMenu = (event: ReactMouseEvent, cell: Cell) => {
    const hits = hitTest(interactive, cell);
    const target = hits.find((id) => selection.includes(id)) ?? hits[0] ?? null;
    if (target !== null && !selection.includes(target)) select([target], target);
    const position = menuPosition(event.clientX, event.clientY, window.innerWidth, window.innerHeight);
    setMenu({ ...position, tile: cell, targetId: target, onTile: hits });
  };

  const menuSelection =
    menu && menu.targetId !== null && !selection.includes(menu.targetId) ? [menu.targetId] : selection;
  const entries: MenuEntry[] = menu
    ? menuEntries({
        target: interactive.find((p) => p.id === menu.targetId) ?? null,
        onTile: menu.onTile.map((id) => interactive.find((p) => p.id === id)).filter((p): p is PlacedEvent => !!p),
        selectionCount: menuSelection.length,
        clipboardCount,
      })
    : [];

  const remove = (ids: string[]) => {
    const p = latest.current.props;
    if (ids.length === 0) return false;
    if (p.onDeleteEvents) p.onDeleteEvents(ids);
    else if (ids.length === 1 && p.onDeleteEvent) p.onDeleteEvent(ids[0]);
    else return false;
    return true;
  };

  const choose = (entry: MenuEntry) => {
    if (!menu) return;
    const p = latest.current.props;
    if (entry.type === "tileEvent") {
      select([entry.id], entry.id);
      setMenu({ ...menu, targetId: entry.id });
      return;
    }
    if (entry.type !== "action") return;
    setMenu(null);
    const target = menu.targetId;
    const several = menuSelection.length > 1;
    const ids = several ? menuSelection : target !== null ? [target] : [];
    const template = interactive.find((e) => e.id === target)?.template;
    switch (entry.action) {
      case "goToTemplate":
        if (template) p.onNavigateToTemplate?.(template.mapId, template.eventId);
        break;
      case "edit":
        if (target !== null) p.onEditEvent?.(target);
        break;
      case "copy":
        p.onCopyEvents?.(ids);
        break;
      case "cut":
        p.onCutEvents?.(ids);
        break;
      case "saveAsTemplate":
        if (target !== null) p.onSaveAsTemplate?.(target);
        break;
      case "delete":
        remove(ids);
        break;
      case "paste":
        p.onPasteEvents?.(menu.tile);
        break;
      case "addStacked":
      case "newEvent":
        p.onCreateEvent?.(menu.tile);
        break;
      case "newFromTemplate":
        p.onOpenTemplatePicker?.(menu.tile);
        break;
    }
  };

  /** The events-mode keys; false when the key did nothing. */
  const perform = (key: EventKey): boolean => {
    const p = latest.current.props;
    switch (key) {
      case "copy":
        if (selection.length === 0) return false;
        p.onCopyEvents?.(selection);
        return true;
      case "cut":
        if (selection.length === 0) return false;
        p.onCutEvents?.(selection);
        return true;
      case "paste":
        p.onPasteEvents?.(latest.current.latestHover());
        return true;
      case "selectAll":
        select(
          interactive.map((e) => e.id),
          interactive[0]?.id ?? null,
        );
        return true;
      case "delete":
        return remove(selection);
      case "escape":
        if (drag || marquee) cancel();
        else if (menu) setMenu(null);
        else select([], null);
        return true;
    }
  };

  const hoveredId = mode === "events" ? (hitTest(interactive, input.hover)[0] ?? null) : null;
  const status = dragStatus(drag, interactive, input.shift());
  const cursor = drag ? "grabbing" : marquee ? "crosshair" : hoveredId !== null ? "grab" : "default";

  return {
    placed: input.eventsShown ? placed : [],
    previews,
    selection,
    hoveredId,
    drag,
    marquee,
    menu,
    entries,
    status,
    cursor,
    mouseDown,
    doubleClick,
    contextMenu,
    choose,
    closeMenu,
    perform,
    cancel,
  };
}
