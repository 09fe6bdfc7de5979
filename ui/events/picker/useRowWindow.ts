// Only the rows in and near the visible part of a long list are rendered: a picker over thousands
// of switches, a command list of thousands of lines, must open at once. Rows have one fixed height.
import { useCallback, useEffect, useLayoutEffect, useState } from "react";
import type { RefObject } from "react";

export const PICKER_ROW_HEIGHT = 36;
const OVERSCAN = 8;
// Until the list is measured (and where nothing is laid out), about a dialog's worth of rows.
const UNMEASURED_HEIGHT = 480;

export interface RowWindow {
  start: number;
  end: number;
  padTop: number;
  padBottom: number;
  onScroll: () => void;
}

export function useRowWindow(
  count: number,
  selectedIndex: number,
  container: RefObject<HTMLElement | null>,
  rowHeight = PICKER_ROW_HEIGHT,
): RowWindow {
  const [scrollTop, setScrollTop] = useState(0);
  const [height, setHeight] = useState(UNMEASURED_HEIGHT);

  useEffect(() => {
    const element = container.current;
    if (!element) return;
    const measure = () => setHeight(element.clientHeight > 0 ? element.clientHeight : UNMEASURED_HEIGHT);
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, [container]);

  // Keeps the selected row in view when the keys move it past the rendered part.
  useLayoutEffect(() => {
    const element = container.current;
    if (!element || selectedIndex < 0) return;
    const top = selectedIndex * rowHeight;
    const view = element.clientHeight || height;
    if (top < element.scrollTop) element.scrollTop = top;
    else if (top + rowHeight > element.scrollTop + view) element.scrollTop = top + rowHeight - view;
    setScrollTop(element.scrollTop);
  }, [selectedIndex, container, height, rowHeight]);

  const onScroll = useCallback(() => setScrollTop(container.current?.scrollTop ?? 0), [container]);

  const start = Math.min(count, Math.max(0, Math.floor(scrollTop / rowHeight) - OVERSCAN));
  const end = Math.min(count, Math.ceil((scrollTop + height) / rowHeight) + OVERSCAN);
  return {
    start,
    end: Math.max(start, end),
    padTop: start * rowHeight,
    padBottom: Math.max(0, count - Math.max(start, end)) * rowHeight,
    onScroll,
  };
}
