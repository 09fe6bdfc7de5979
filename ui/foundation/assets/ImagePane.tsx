// The picker's preview of an image at a zoom; on a character sheet, a grid of its cells to pick
// a pose from and the chosen frame below.
import { useEffect, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Loader2 } from "lucide-react";
import { readFileBase64 } from "../host/services";
import { imageMimeType, poseToSheetCell, sheetCellToPose, sheetGrid } from "./assetKinds";
import type { AssetGroup } from "./assetKinds";
import { CharacterSprite } from "./CharacterSprite";
import { imageSize, useDecodedImage } from "./useDecodedImage";

export interface CharacterPose {
  characterIndex: number;
  direction: number;
  pattern: number;
}

interface ImagePaneProps {
  projectPath: string;
  group: AssetGroup | undefined;
  name: string;
  zoom: number;
  onZoom: (zoom: number) => void;
  character?: {
    single: boolean;
    engineType?: string;
    characterIndex: number;
    direction: number;
    pattern: number;
    poseLabels: string;
    onPose: (pose: CharacterPose) => void;
    onConfirmPose: (pose: CharacterPose) => void;
  };
}

export function ImagePane({ projectPath, group, name, zoom, onZoom, character }: ImagePaneProps) {
  const { t } = useTranslation();
  const [dataUrl, setDataUrl] = useState<string | null>(null);
  const [reading, setReading] = useState(false);
  const path = group && !group.isMissing ? group.primaryRelativePath : "";

  useEffect(() => {
    let live = true;
    setDataUrl(null);
    if (!path) return;
    setReading(true);
    readFileBase64(projectPath, path)
      .then((text) => live && setDataUrl(text ? `data:${imageMimeType(path)};base64,${text}` : null))
      .catch(() => live && setDataUrl(null))
      .finally(() => live && setReading(false));
    return () => {
      live = false;
    };
  }, [projectPath, path]);

  const image = useDecodedImage(dataUrl);
  const size = imageSize(image);

  const bar = (
    <div className="flex items-center gap-3 border-b border-slate-200 px-4 py-2 text-xs dark:border-white/10">
      <span className="font-bold">
        {character
          ? character.single
            ? t("assetPicker.singleCharacterSheet")
            : t("assetPicker.standardSheet")
          : name || t("assetPicker.none")}
      </span>
      {size && (
        <span className="text-slate-500">
          {t("assetPicker.dimensions", { width: size.width, height: size.height })}
        </span>
      )}
      <div className="ml-auto flex gap-1">
        {[1, 2].map((z) => (
          <button
            key={z}
            type="button"
            onClick={() => onZoom(z)}
            className={`rounded px-2 py-0.5 ${zoom === z ? "bg-amber-500 text-white" : "hover:bg-slate-100 dark:hover:bg-white/5"}`}
          >
            {t(z === 1 ? "assetPicker.zoom1x" : "assetPicker.zoom2x")}
          </button>
        ))}
      </div>
    </div>
  );

  let body: ReactNode;
  if (!name) body = <p className="text-xs text-slate-500">{t("assetPicker.noneDesc")}</p>;
  else if (group?.isMissing) body = <p className="text-xs text-slate-500">{t("assetPicker.missingFile")}</p>;
  else if (character && (reading || (dataUrl && !image)))
    body = (
      <div className="flex items-center gap-2 text-xs text-slate-500">
        <Loader2 className="size-4 animate-spin" aria-hidden="true" />
        Loading...
      </div>
    );
  else if (image && size)
    body = (
      <div className="relative" style={{ width: size.width * zoom, height: size.height * zoom }}>
        <img
          src={image.src}
          alt={name}
          style={{ width: size.width * zoom, height: size.height * zoom, imageRendering: "pixelated" }}
        />
        {character && <PoseGrid {...character} />}
      </div>
    );
  else body = null;

  return (
    <div className="flex min-h-0 flex-1 flex-col">
      {bar}
      <div
        className="flex min-h-0 flex-1 items-center justify-center overflow-auto p-4"
        style={{
          backgroundImage: "repeating-conic-gradient(#94a3b826 0% 25%, transparent 0% 50%)",
          backgroundSize: "16px 16px",
        }}
      >
        {body}
      </div>
      {character && name && !group?.isMissing && (
        <div className="flex items-center gap-3 border-t border-slate-200 px-4 py-2 text-xs dark:border-white/10">
          <CharacterSprite
            projectPath={projectPath}
            characterName={name}
            characterIndex={character.characterIndex}
            direction={character.direction}
            pattern={character.pattern}
            size={40}
            engineType={character.engineType}
          />
          <span className="font-mono font-bold">{name}</span>
          {!character.single && <span>#{character.characterIndex}</span>}
          <span className="text-slate-500">{character.poseLabels}</span>
          <span className="ml-auto text-[10px] text-slate-500">{t("assetPicker.selectFrameHint")}</span>
        </div>
      )}
    </div>
  );
}

function PoseGrid(props: NonNullable<ImagePaneProps["character"]>) {
  const { single, engineType, characterIndex, direction, pattern, onPose, onConfirmPose } = props;
  const { columns, rows } = sheetGrid(single, engineType);
  const current = poseToSheetCell(characterIndex, direction, pattern, single, engineType);
  const cells = [];
  for (let row = 0; row < rows; row++) {
    for (let col = 0; col < columns; col++) {
      const active = current.col === col && current.row === row;
      const blockStart = !single && col % 3 === 0 && row % 4 === 0;
      const pose = sheetCellToPose(col, row, single, engineType);
      cells.push(
        <div
          key={`${col}:${row}`}
          data-testid="sheet-cell"
          onClick={() => onPose(pose)}
          onDoubleClick={() => onConfirmPose(pose)}
          className={[
            "relative cursor-pointer border border-white/20",
            !single && col % 3 === 0 ? "border-l-white/70" : "",
            !single && row % 4 === 0 ? "border-t-white/70" : "",
            active ? "bg-amber-500/40 outline-2 outline-amber-500" : "hover:bg-white/15",
          ].join(" ")}
        >
          {blockStart && (
            <span className="absolute top-0 left-0.5 text-[9px] font-bold text-white drop-shadow">
              #{pose.characterIndex}
            </span>
          )}
        </div>,
      );
    }
  }
  return (
    <div
      className="absolute inset-0 grid"
      style={{ gridTemplateColumns: `repeat(${columns}, 1fr)`, gridTemplateRows: `repeat(${rows}, 1fr)` }}
    >
      {cells}
    </div>
  );
}
