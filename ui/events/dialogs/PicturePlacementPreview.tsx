// Where a picture lands on the game screen: a screen-shaped box with a 32-pixel grid, the picture
// at its anchor, dragged to a new position with the mouse.
import { useEffect, useRef, useState } from "react";
import type { MouseEvent as ReactMouseEvent } from "react";
import { useTranslation } from "react-i18next";
import { imageMimeType } from "../../foundation/assets";
import { readFileBase64 } from "../../foundation/host";
import { clamp } from "../fields/formValues";

export interface PicturePlacementPreviewProps {
  projectPath?: string;
  pictureName: string;
  x: number;
  y: number;
  origin: number;
  scaleX?: number;
  scaleY?: number;
  opacity?: number;
  blendMode?: number;
  screenWidth?: number;
  screenHeight?: number;
  onChangePos: (x: number, y: number) => void;
}

const SUFFIXES = [".png", ".jpg", ".jpeg", ""];
const UNMEASURED_WIDTH = 480;
const MAX_HEIGHT = 300;

/** The picture as a data URL: the first of its names with a known suffix that reads as data. */
async function loadPictureUrl(projectPath: string, name: string): Promise<string | null> {
  if (!projectPath || !name) return null;
  for (const suffix of SUFFIXES) {
    const path = `Graphics/Pictures/${name}${suffix}`;
    try {
      const data = await readFileBase64(projectPath, path);
      if (data) return `data:${imageMimeType(path)};base64,${data}`;
    } catch {
      // Not there under this name; the next suffix may be.
    }
  }
  return null;
}

function usePictureUrl(projectPath: string | undefined, name: string): string | null {
  const [url, setUrl] = useState<string | null>(null);
  useEffect(() => {
    let current = true;
    setUrl(null);
    void loadPictureUrl(projectPath ?? "", name).then((found) => current && setUrl(found));
    return () => {
      current = false;
    };
  }, [projectPath, name]);
  return url;
}

function useWidth(element: React.RefObject<HTMLDivElement | null>): number {
  const [width, setWidth] = useState(UNMEASURED_WIDTH);
  useEffect(() => {
    const box = element.current;
    if (!box) return;
    const measure = () => setWidth(box.clientWidth > 0 ? box.clientWidth : UNMEASURED_WIDTH);
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(box);
    return () => observer.disconnect();
  }, [element]);
  return width;
}

// Blend type 1 adds (screen is the nearest the page has); 2 subtracts, which the page cannot
// show, so it is drawn plainly rather than as something it is not.
function blendOf(mode: number): "screen" | "normal" {
  return mode === 1 ? "screen" : "normal";
}

export function PicturePlacementPreview({
  projectPath,
  pictureName,
  x,
  y,
  origin,
  scaleX = 100,
  scaleY = 100,
  opacity = 255,
  blendMode = 0,
  screenWidth = 544,
  screenHeight = 416,
  onChangePos,
}: PicturePlacementPreviewProps) {
  const { t } = useTranslation();
  const box = useRef<HTMLDivElement>(null);
  const width = useWidth(box);
  const url = usePictureUrl(projectPath, pictureName);
  const drag = useRef<{ dx: number; dy: number } | null>(null);
  const onChange = useRef(onChangePos);
  onChange.current = onChangePos;
  const scale = width / (screenWidth || 544);
  const anchorX = x * scale;
  const anchorY = y * scale;

  const pointer = (event: { clientX: number; clientY: number }) => {
    const rect = box.current!.getBoundingClientRect();
    return { px: event.clientX - rect.left, py: event.clientY - rect.top };
  };

  useEffect(() => {
    const move = (event: MouseEvent) => {
      if (!drag.current || !box.current) return;
      const { px, py } = pointer(event);
      onChange.current(Math.round((px - drag.current.dx) / scale), Math.round((py - drag.current.dy) / scale));
    };
    const up = () => {
      drag.current = null;
    };
    window.addEventListener("mousemove", move);
    window.addEventListener("mouseup", up);
    return () => {
      window.removeEventListener("mousemove", move);
      window.removeEventListener("mouseup", up);
    };
  }, [scale]);

  const startDrag = (event: ReactMouseEvent) => {
    event.preventDefault();
    const { px, py } = pointer(event);
    drag.current = { dx: px - anchorX, dy: py - anchorY };
  };

  const grid = 32 * scale;
  const centred = origin === 1;
  const pictureStyle: React.CSSProperties = {
    left: anchorX,
    top: anchorY,
    opacity: clamp(opacity, 0, 255) / 255,
    mixBlendMode: blendOf(blendMode),
    transform: `${centred ? "translate(-50%, -50%) " : ""}scale(${scaleX / 100}, ${scaleY / 100})`,
    transformOrigin: centred ? "center" : "top left",
  };

  return (
    <div
      ref={box}
      data-testid="picture-preview"
      className="relative w-full overflow-hidden rounded-md border border-slate-300 bg-slate-900 select-none dark:border-white/10"
      style={{
        aspectRatio: `${screenWidth} / ${screenHeight}`,
        maxWidth: (MAX_HEIGHT * screenWidth) / screenHeight,
        backgroundImage:
          "linear-gradient(rgba(255,255,255,0.08) 1px, transparent 1px), linear-gradient(90deg, rgba(255,255,255,0.08) 1px, transparent 1px)",
        backgroundSize: `${grid}px ${grid}px`,
      }}
    >
      <span className="absolute top-1 left-1 font-mono text-[9px] text-slate-400">(0, 0)</span>
      <span className="absolute right-1 bottom-1 font-mono text-[9px] text-slate-400">
        ({screenWidth}, {screenHeight})
      </span>
      {url ? (
        <img
          src={url}
          alt={pictureName}
          draggable={false}
          onMouseDown={startDrag}
          className="absolute max-h-[260px] max-w-[340px] cursor-move"
          style={pictureStyle}
        />
      ) : (
        <div
          onMouseDown={startDrag}
          className="absolute flex h-16 w-24 cursor-move items-center justify-center rounded border border-dashed border-slate-400 bg-slate-700/60 p-1 text-center text-[10px] text-slate-200"
          style={pictureStyle}
        >
          {pictureName || t("commandEdit.picturePlaceholder")}
        </div>
      )}
      <span
        title={centred ? t("commandEdit.originCenter") : t("commandEdit.originUpperLeft")}
        className="pointer-events-none absolute size-2 -translate-x-1/2 -translate-y-1/2 rounded-full border border-white bg-amber-500"
        style={{ left: anchorX, top: anchorY }}
      />
    </div>
  );
}
