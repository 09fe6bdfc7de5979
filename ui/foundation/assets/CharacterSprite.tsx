import { useEffect, useMemo, useRef, useState } from "react";
import { User } from "lucide-react";
import { loadImage } from "../host/services";
import { characterFrame } from "./assetKinds";

export interface CharacterSpriteProps {
  projectPath?: string;
  characterName?: string;
  characterIndex?: number;
  direction?: number;
  pattern?: number;
  size?: number;
  className?: string;
  onClick?: () => void;
  title?: string;
  engineType?: string;
  characterHue?: number;
}

/** One frame of a character sheet, or a person symbol while it loads or when it cannot. */
export function CharacterSprite({
  projectPath,
  characterName,
  characterIndex = 0,
  direction = 2,
  pattern,
  size = 48,
  className = "",
  onClick,
  title,
  engineType,
  characterHue,
}: CharacterSpriteProps) {
  const name = (characterName ?? "").trim();
  const [sheet, setSheet] = useState<HTMLImageElement | null>(null);
  const [drawn, setDrawn] = useState(false);
  const canvasRef = useRef<HTMLCanvasElement | null>(null);

  useEffect(() => {
    let live = true;
    setSheet(null);
    if (!projectPath || !name) return;
    loadImage(projectPath, `Graphics/Characters/${name}`, "image/png")
      .then((img) => live && setSheet(img))
      .catch(() => live && setSheet(null));
    return () => {
      live = false;
    };
  }, [projectPath, name]);

  const frame = useMemo(
    () =>
      sheet
        ? characterFrame(
            sheet.naturalWidth || sheet.width,
            sheet.naturalHeight || sheet.height,
            name,
            engineType,
            characterIndex,
            direction,
            pattern,
          )
        : null,
    [sheet, name, engineType, characterIndex, direction, pattern],
  );

  useEffect(() => {
    setDrawn(false);
    const canvas = canvasRef.current;
    if (!sheet || !frame || !canvas || frame.width <= 0 || frame.height <= 0) return;
    const context = canvas.getContext("2d");
    if (!context) return;
    canvas.width = frame.width;
    canvas.height = frame.height;
    context.imageSmoothingEnabled = false;
    context.clearRect(0, 0, frame.width, frame.height);
    context.drawImage(sheet, frame.sx, frame.sy, frame.width, frame.height, 0, 0, frame.width, frame.height);
    setDrawn(true);
  }, [sheet, frame]);

  const filter = characterHue ? `hue-rotate(${characterHue}deg)` : undefined;
  return (
    <div
      className={`relative flex shrink-0 items-center justify-center ${onClick ? "cursor-pointer" : ""} ${className}`}
      style={{ width: size, height: size }}
      title={title}
      onClick={onClick}
    >
      <canvas
        ref={canvasRef}
        className={drawn ? "max-h-full max-w-full object-contain" : "hidden"}
        style={{ imageRendering: "pixelated", filter }}
      />
      {!drawn && <User aria-hidden="true" className="text-slate-400" size={Math.max(14, Math.floor(size * 0.42))} />}
    </div>
  );
}
