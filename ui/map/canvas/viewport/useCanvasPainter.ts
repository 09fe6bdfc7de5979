// Keeps the painter of the canvas's two surfaces, its clock and its scene in step with React.

import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from "react";
import { loadParallaxImage } from "../../../foundation/host";
import { modalStack, useKeptWhileSame } from "../../../foundation/controls";
import { waterFrame } from "../view/viewModel";
import { CanvasPainter, type CanvasScene } from "./canvasPainter";
import type { PixelRect } from "./tileChunks";

export interface PainterRefs {
  scroll: RefObject<HTMLDivElement | null>;
  tiles: RefObject<HTMLCanvasElement | null>;
  overlay: RefObject<HTMLCanvasElement | null>;
}

/** The visible part of the map in map pixels: the scroll position and the area's size, within the map. */
function scrollView(el: HTMLElement | null, mapPxW: number, mapPxH: number): PixelRect {
  if (!el) return { x: 0, y: 0, w: 0, h: 0 };
  const x = Math.floor(el.scrollLeft);
  const y = Math.floor(el.scrollTop);
  return {
    x,
    y,
    w: Math.max(0, Math.min(el.clientWidth, mapPxW - x)),
    h: Math.max(0, Math.min(el.clientHeight, mapPxH - y)),
  };
}

/**
 * The painter, fed the scene of each render. The tile surface is drawn again when one of
 * `tileDeps` changes, the overlay on every render; the clock steps by `clockStep` ms.
 */
export function useCanvasPainter(
  refs: PainterRefs,
  scene: CanvasScene,
  tileDeps: readonly unknown[],
  clockStep: number,
): CanvasPainter | null {
  const [painter, setPainter] = useState<CanvasPainter | null>(null);
  const sceneRef = useRef(scene);
  sceneRef.current = scene;

  useLayoutEffect(() => {
    const tiles = refs.tiles.current;
    const overlay = refs.overlay.current;
    if (!tiles || !overlay) return;
    const created = new CanvasPainter(tiles, overlay, () => {
      const s = sceneRef.current;
      const tilePx = 32 * s.zoom;
      return scrollView(refs.scroll.current, s.mapW * tilePx, s.mapH * tilePx);
    });
    setPainter(created);
    return () => created.dispose();
  }, [refs.tiles, refs.overlay, refs.scroll]);

  useLayoutEffect(() => {
    if (!painter) return;
    painter.scene = scene;
    painter.request({ overlay: true });
  });

  // The caller lists what the tile surface shows.
  const tileInputs = useKeptWhileSame(tileDeps, tileDeps);
  useLayoutEffect(() => {
    painter?.request({ tiles: true });
  }, [painter, tileInputs]);

  useEffect(() => {
    if (!painter) return;
    const timer = window.setInterval(() => {
      // Under a dialog the map stands still: each of its frames would draw the dialog again too.
      if (modalStack.length > 0) return;
      const before = waterFrame(painter.clock);
      painter.clock += clockStep;
      painter.request({ tiles: waterFrame(painter.clock) !== before, overlay: clockStep === 50 });
    }, clockStep);
    return () => window.clearInterval(timer);
  }, [painter, clockStep]);

  return painter;
}

/** The map's parallax picture, or null while it loads or when it does not load. */
export function useParallaxImage(projectPath: string, name: string | null): HTMLImageElement | null {
  const [state, setState] = useState<{ key: string; image: HTMLImageElement | null }>({ key: "", image: null });
  const key = `${projectPath}\n${name ?? ""}`;
  useEffect(() => {
    if (!name) return;
    let live = true;
    loadParallaxImage(projectPath, name)
      .then((image) => live && setState({ key, image: image && image.width > 0 ? image : null }))
      .catch(() => live && setState({ key, image: null }));
    return () => {
      live = false;
    };
  }, [key, projectPath, name]);
  return state.key === key ? state.image : null;
}
