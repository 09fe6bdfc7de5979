import { useEffect, useMemo, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { FileImage, Music, Square, Play, X } from "lucide-react";
import { DESCRIPTION_CLASS, LABEL_CLASS } from "../controls/fieldStyles";
import { assetSearchFolders, isAudioAssetType, isSingleCharacterSheet } from "./assetKinds";
import { AssetPicker } from "./AssetPicker";
import { CharacterSprite } from "./CharacterSprite";
import { findSoundDataUrl, useAudioPreview } from "./audioPreview";
import type { AssetSelectionExtra } from "./assetSelection";

export interface AssetFieldProps {
  label?: ReactNode;
  description?: ReactNode;
  value: string;
  volume?: number;
  pitch?: number;
  characterIndex?: number;
  direction?: number;
  pattern?: number;
  onChange: (name: string, extra: AssetSelectionExtra) => void;
  projectPath?: string;
  assetType: string;
  subDirs?: readonly string[];
  disabled?: boolean;
  className?: string;
  engineType?: string;
}

/** A form field naming a project graphic or sound, with preview, clear and a picker. */
export function AssetField({
  label,
  description,
  value,
  volume = 100,
  pitch = 100,
  characterIndex = 0,
  direction = 2,
  pattern = 1,
  onChange,
  projectPath = "",
  assetType,
  subDirs,
  disabled = false,
  className = "",
  engineType,
}: AssetFieldProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const preview = useAudioPreview();
  const { stop } = preview;
  const folderKey = (subDirs ?? []).join("\n");
  const folders = useMemo(
    () => assetSearchFolders(assetType, folderKey ? folderKey.split("\n") : []),
    [assetType, folderKey],
  );
  const audio = isAudioAssetType(assetType, subDirs);
  const isCharacter = assetType === "character";
  const KindIcon = audio ? Music : FileImage;

  useEffect(() => stop, [stop]);

  const openPicker = () => {
    if (disabled) return;
    stop();
    setOpen(true);
  };

  const togglePreview = async () => {
    if (preview.playingKey) {
      stop();
      return;
    }
    const url = await findSoundDataUrl(projectPath, folders, value);
    if (url) await preview.play(value, url, volume, pitch);
  };

  const clear = () => {
    stop();
    onChange("", audio ? { volume, pitch } : {});
  };

  const labelText = typeof label === "string" ? label : undefined;
  return (
    <div className={`${disabled ? "pointer-events-none opacity-50" : ""} ${className}`}>
      {label !== undefined && <span className={LABEL_CLASS}>{label}</span>}
      <div className="flex h-9 items-center gap-1 rounded-md border border-slate-300 bg-white pr-1 text-xs dark:border-white/10 dark:bg-white/5">
        <button
          type="button"
          disabled={disabled}
          onClick={openPicker}
          className="flex h-full min-w-0 flex-1 items-center gap-2 rounded-md px-2 text-left outline-none focus:ring-2 focus:ring-amber-500/20"
        >
          {isCharacter && value ? (
            <CharacterSprite
              projectPath={projectPath}
              characterName={value}
              characterIndex={characterIndex}
              direction={direction}
              pattern={pattern}
              size={20}
              engineType={engineType}
            />
          ) : (
            <KindIcon className="size-4 shrink-0 text-slate-400" aria-hidden="true" />
          )}
          {value ? (
            <span className="truncate font-mono font-bold">{value}</span>
          ) : (
            <span className="truncate text-slate-400 italic">{t("assetPicker.none")}</span>
          )}
          {isCharacter && value && !isSingleCharacterSheet(value, engineType) && (
            <span className="text-slate-500">#{characterIndex}</span>
          )}
          {audio && value && <span className="text-slate-500">({volume}%)</span>}
        </button>
        {audio && value && (
          <button
            type="button"
            onClick={() => void togglePreview()}
            title={preview.playingKey ? t("assetPicker.playingTooltip") : t("assetPicker.playTooltip")}
            className="rounded p-1 text-slate-500 hover:bg-slate-100 dark:hover:bg-white/10"
          >
            {preview.playingKey ? <Square className="size-3.5" /> : <Play className="size-3.5" />}
          </button>
        )}
        {value && (
          <button
            type="button"
            onClick={clear}
            title={t("assetPicker.clearSelection")}
            className="rounded p-1 text-slate-500 hover:bg-slate-100 dark:hover:bg-white/10"
          >
            <X className="size-3.5" />
          </button>
        )}
      </div>
      {description !== undefined && <p className={DESCRIPTION_CLASS}>{description}</p>}
      {open && (
        <AssetPicker
          isOpen
          onClose={() => setOpen(false)}
          onSelect={(name, extra) => onChange(name, extra)}
          projectPath={projectPath}
          assetType={assetType}
          subDirs={subDirs}
          value={value}
          volume={volume}
          pitch={pitch}
          characterIndex={characterIndex}
          direction={direction}
          pattern={pattern}
          title={labelText}
          engineType={engineType}
        />
      )}
    </div>
  );
}
