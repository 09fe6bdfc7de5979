// The scroll area around the canvas: Cmd/Ctrl+wheel zooms (about the mouse), the middle button
// or Space with the left button pans, and its size is followed. On Linux the web view zooms the
// whole page on Ctrl+wheel unless a non-passive listener prevents it, and a middle press would
// paste the primary selection or start autoscrolling: both are held back here.

import { useCallback, useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { TILE_SIZE, zoomIn, zoomOut } from "./view/viewModel";

interface Anchor {
  /** The map point (in tiles) under the anchor. */
  tileX: number;
  tileY: number;
  /** The anchor's offset inside the scroll area. */
  offsetX: number;
  offsetY: number;
}

interface Pan {
  startX: number;
  startY: number;
  scrollLeft: number;
  scrollTop: number;
}

export interface ScrollArea {
  size: { width: number; height: number };
  panning: boolean;
  /** Zooms to a step, keeping the point under the client position (else the centre) in place. */
  zoomTo: (zoom: number, client?: { x: number; y: number }) => void;
  startPan: (clientX: number, clientY: number) => void;
}

export function useScrollArea(
  scrollRef: RefObject<HTMLDivElement | null>,
  zoom: number,
  setZoom: (zoom: number) => void,
  onScroll: () => void,
): ScrollArea {
  const [size, setSize] = useState({ width: 0, height: 0 });
  const [panning, setPanning] = useState(false);
  const anchor = useRef<Anchor | null>(null);
  const pan = useRef<Pan | null>(null);
  const endPan = useRef<(() => void) | null>(null);
  const zoomRef = useRef(zoom);
  zoomRef.current = zoom;
  const onScrollRef = useRef(onScroll);
  onScrollRef.current = onScroll;

  const zoomTo = useCallback(
    (next: number, client?: { x: number; y: number }) => {
      const el = scrollRef.current;
      if (el && next !== zoomRef.current) {
        const box = el.getBoundingClientRect();
        const offsetX = client ? client.x - box.left : el.clientWidth / 2;
        const offsetY = client ? client.y - box.top : el.clientHeight / 2;
        const tilePx = TILE_SIZE * zoomRef.current;
        anchor.current = {
          tileX: (el.scrollLeft + offsetX) / tilePx,
          tileY: (el.scrollTop + offsetY) / tilePx,
          offsetX,
          offsetY,
        };
      }
      setZoom(next);
    },
    [scrollRef, setZoom],
  );

  // Once the map has its new size, scroll so that the anchored point is where it was.
  useLayoutEffect(() => {
    const el = scrollRef.current;
    const a = anchor.current;
    anchor.current = null;
    if (!el || !a) return;
    const tilePx = TILE_SIZE * zoom;
    el.scrollLeft = Math.max(0, a.tileX * tilePx - a.offsetX);
    el.scrollTop = Math.max(0, a.tileY * tilePx - a.offsetY);
  }, [zoom, scrollRef]);

  useEffect(() => {
    const el = scrollRef.current;
    if (!el) return;
    const onWheel = (event: WheelEvent) => {
      if (!event.ctrlKey && !event.metaKey) return;
      event.preventDefault();
      if (event.deltaY === 0) return;
      zoomTo(event.deltaY < 0 ? zoomIn(zoomRef.current) : zoomOut(zoomRef.current), {
        x: event.clientX,
        y: event.clientY,
      });
    };
    const holdMiddle = (event: MouseEvent) => {
      if (event.button === 1) event.preventDefault();
    };
    const scrolled = () => onScrollRef.current();
    el.addEventListener("wheel", onWheel, { passive: false });
    el.addEventListener("mousedown", holdMiddle);
    el.addEventListener("mouseup", holdMiddle);
    el.addEventListener("auxclick", holdMiddle);
    el.addEventListener("scroll", scrolled, { passive: true });
    const measure = () =>
      setSize((old) =>
        old.width === el.clientWidth && old.height === el.clientHeight
          ? old
          : { width: el.clientWidth, height: el.clientHeight },
      );
    measure();
    const observer = typeof ResizeObserver === "undefined" ? null : new ResizeObserver(measure);
    observer?.observe(el);
    return () => {
      el.removeEventListener("wheel", onWheel);
      el.removeEventListener("mousedown", holdMiddle);
      el.removeEventListener("mouseup", holdMiddle);
      el.removeEventListener("auxclick", holdMiddle);
      el.removeEventListener("scroll", scrolled);
      observer?.disconnect();
    };
  }, [scrollRef, zoomTo]);

  const startPan = useCallback(
    (clientX: number, clientY: number) => {
      const el = scrollRef.current;
      if (!el) return;
      endPan.current?.();
      pan.current = { startX: clientX, startY: clientY, scrollLeft: el.scrollLeft, scrollTop: el.scrollTop };
      setPanning(true);
      const move = (event: MouseEvent) => {
        const p = pan.current;
        if (!p) return;
        el.scrollLeft = p.scrollLeft - (event.clientX - p.startX);
        el.scrollTop = p.scrollTop - (event.clientY - p.startY);
      };
      const end = () => {
        pan.current = null;
        endPan.current = null;
        setPanning(false);
        window.removeEventListener("mousemove", move);
        window.removeEventListener("mouseup", end);
        window.removeEventListener("blur", end);
      };
      endPan.current = end;
      window.addEventListener("mousemove", move);
      window.addEventListener("mouseup", end);
      window.addEventListener("blur", end);
    },
    [scrollRef],
  );
  useEffect(() => () => endPan.current?.(), []);

  return { size, panning, zoomTo, startPan };
}
