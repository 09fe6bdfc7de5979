import { useEffect, useState } from "react";
import { useTranslation } from "react-i18next";
import { readFileBase64 } from "../host/services";
import { imageSize, useDecodedImage } from "./useDecodedImage";

export type IconPreviewSize = "sm" | "md" | "lg";

const SCALES: Record<IconPreviewSize, number> = { sm: 1, md: 1.33, lg: 2 };
const PLACEHOLDER_PX: Record<IconPreviewSize, number> = { sm: 24, md: 32, lg: 48 };

// Icon files (XP) by project path and relative path; kept for the page's lifetime.
const iconFileCache = new Map<string, string>();

export interface IconPreviewProps {
  iconIndex?: number;
  iconSetBase64?: string | null;
  iconName?: string;
  projectPath?: string;
  size?: IconPreviewSize;
}

/** Icon sheet cells: 32 px on sheets at least 512 px wide, else 24 px; 16 icons per row. */
export function iconCellSize(sheetWidth: number): number {
  return sheetWidth >= 512 ? 32 : 24;
}

function iconFilePath(name: string): string {
  return `Graphics/Icons/${name}${name.toLowerCase().endsWith(".png") ? "" : ".png"}`;
}

function Placeholder({ size, text }: { size: IconPreviewSize; text: string }) {
  const px = PLACEHOLDER_PX[size];
  return (
    <div
      className="flex shrink-0 items-center justify-center rounded border border-slate-300 bg-slate-100 font-mono text-[9px] text-slate-500 dark:border-white/10 dark:bg-white/5"
      style={{ width: px, height: px }}
    >
      {text}
    </div>
  );
}

function IconFile({ name, projectPath, size }: { name: string; projectPath: string; size: IconPreviewSize }) {
  const path = iconFilePath(name);
  const key = `${projectPath}:${path}`;
  const [base64, setBase64] = useState(() => iconFileCache.get(key) ?? "");
  useEffect(() => {
    const cached = iconFileCache.get(key);
    if (cached) {
      setBase64(cached);
      return;
    }
    let live = true;
    setBase64("");
    readFileBase64(projectPath, path)
      .then((text) => {
        if (text) iconFileCache.set(key, text);
        if (live) setBase64(text);
      })
      .catch(() => live && setBase64(""));
    return () => {
      live = false;
    };
  }, [key, path, projectPath]);
  if (!base64) return <Placeholder size={size} text={name.slice(0, 3)} />;
  const box = 24 * SCALES[size];
  return (
    <img
      src={`data:image/png;base64,${base64}`}
      alt={name}
      title={name}
      className="shrink-0 object-contain"
      style={{ width: box, height: box, imageRendering: "pixelated" }}
    />
  );
}

/** One icon: an XP icon file by name, or a cell of the icon sheet by index. */
export function IconPreview({ iconIndex = 0, iconSetBase64, iconName, projectPath, size = "md" }: IconPreviewProps) {
  const { t } = useTranslation();
  const sheet = useDecodedImage(
    !iconName && iconSetBase64 && iconIndex > 0 ? `data:image/png;base64,${iconSetBase64}` : null,
  );
  if (iconName && projectPath) return <IconFile name={iconName} projectPath={projectPath} size={size} />;
  if (!iconSetBase64 || iconIndex <= 0)
    return <Placeholder size={size} text={iconIndex > 0 ? String(iconIndex) : "—"} />;
  const scale = SCALES[size];
  const box = 24 * scale;
  const dims = imageSize(sheet);
  const cell = dims ? iconCellSize(dims.width) : 24;
  const zoom = box / cell;
  return (
    <div
      title={t("iconPreview.iconTitle", { index: iconIndex })}
      className="shrink-0"
      style={{
        width: box,
        height: box,
        imageRendering: "pixelated",
        backgroundImage: `url(data:image/png;base64,${iconSetBase64})`,
        backgroundRepeat: "no-repeat",
        backgroundPosition: `${-(iconIndex % 16) * cell * zoom}px ${-Math.floor(iconIndex / 16) * cell * zoom}px`,
        backgroundSize: dims ? `${dims.width * zoom}px ${dims.height * zoom}px` : `${16 * box}px auto`,
      }}
    />
  );
}
