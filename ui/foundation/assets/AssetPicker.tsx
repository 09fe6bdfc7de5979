import { useCallback, useEffect, useEffectEvent, useMemo, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { FileImage, Music, X } from "lucide-react";
import { Modal } from "../controls/Modal";
import { readFileBase64 } from "../host/services";
import { assetSearchFolders, findAssetGroup, isAudioAssetType, isSingleCharacterSheet } from "./assetKinds";
import type { AssetGroup } from "./assetKinds";
import { AssetList } from "./AssetList";
import { AudioPane } from "./AudioPane";
import { ImagePane } from "./ImagePane";
import { isMidiOnly, loadAssetGroups } from "./assetGroups";
import { audioDataUrl, useAudioPreview } from "./audioPreview";
import type { AssetSelectionExtra } from "./assetSelection";
import { directionLabel, patternLabel } from "./poseLabels";

export interface AssetPickerProps {
  isOpen: boolean;
  onClose: () => void;
  onSelect: (name: string, extra: AssetSelectionExtra) => void;
  projectPath?: string;
  assetType: string;
  subDirs?: readonly string[];
  value?: string;
  volume?: number;
  pitch?: number;
  characterIndex?: number;
  direction?: number;
  pattern?: number;
  title?: string;
  engineType?: string;
}

export function AssetPicker(props: AssetPickerProps) {
  const { isOpen, onClose, onSelect, projectPath = "", assetType, subDirs, title, engineType } = props;
  const { t, i18n } = useTranslation();
  // Keyed by content: callers often pass a fresh folder list on every render.
  const folderKey = (subDirs ?? []).join("\n");
  const folders = useMemo(
    () => assetSearchFolders(assetType, folderKey ? folderKey.split("\n") : []),
    [assetType, folderKey],
  );
  const audio = isAudioAssetType(assetType, subDirs);
  const isCharacter = assetType === "character";

  const [choice, setChoice] = useState("");
  const [volume, setVolume] = useState(100);
  const [pitch, setPitch] = useState(100);
  const [characterIndex, setCharacterIndex] = useState(0);
  const [direction, setDirection] = useState(2);
  const [pattern, setPattern] = useState(1);
  const [filter, setFilter] = useState("");
  const [groups, setGroups] = useState<AssetGroup[]>([]);
  const [loading, setLoading] = useState(false);
  const [zoom, setZoom] = useState(1);
  const [midiNotice, setMidiNotice] = useState(false);
  const filterRef = useRef<HTMLInputElement | null>(null);
  const preview = useAudioPreview();
  const { stop } = preview;

  // Opening resets everything to the props as they are then; later prop changes do not.
  const resetToProps = useEffectEvent(() => {
    setChoice(props.value ?? "");
    setVolume(props.volume ?? 100);
    setPitch(props.pitch ?? 100);
    setCharacterIndex(props.characterIndex ?? 0);
    setDirection(props.direction ?? 2);
    setPattern(props.pattern ?? 1);
    setFilter("");
    setMidiNotice(false);
    return props.value ?? "";
  });

  useEffect(() => {
    if (!isOpen) return;
    const value = resetToProps();
    let live = true;
    setLoading(true);
    loadAssetGroups(projectPath, folders, audio, value)
      .then((loaded) => live && setGroups(loaded))
      .catch((error) => console.error("Failed to load project assets:", error))
      .finally(() => live && setLoading(false));
    const focus = window.setTimeout(() => filterRef.current?.focus(), 50);
    return () => {
      live = false;
      window.clearTimeout(focus);
    };
  }, [isOpen, projectPath, folders, audio]);

  const close = useCallback(() => {
    stop();
    onClose();
  }, [stop, onClose]);

  const chosen = findAssetGroup(groups, choice);
  const single = isCharacter && isSingleCharacterSheet(choice, engineType);

  const pick = (name: string) => {
    setChoice(name);
    if (isCharacter && (isSingleCharacterSheet(name, engineType) || characterIndex >= 8)) setCharacterIndex(0);
  };

  const extra = (pose?: { characterIndex: number; direction: number; pattern: number }): AssetSelectionExtra => {
    if (audio) return { volume, pitch };
    if (isCharacter) {
      const p = pose ?? { characterIndex, direction, pattern };
      return { ...p, characterIndex: single ? 0 : p.characterIndex };
    }
    return {};
  };

  const confirm = (name: string, pose?: { characterIndex: number; direction: number; pattern: number }) => {
    stop();
    const isSingle = isCharacter && isSingleCharacterSheet(name, engineType);
    const result = extra(pose);
    if (isSingle && "characterIndex" in result) result.characterIndex = 0;
    onSelect(name, result);
    onClose();
  };

  const togglePlay = async (group: AssetGroup | undefined) => {
    setMidiNotice(false);
    if (!group || group.isMissing) return;
    if (preview.playingKey === group.name) {
      stop();
      return;
    }
    stop();
    if (isMidiOnly(group)) {
      setMidiNotice(true);
      return;
    }
    try {
      const text = await readFileBase64(projectPath, group.primaryRelativePath);
      if (!text) return;
      await preview.play(group.name, audioDataUrl(group.primaryRelativePath, text), volume, pitch);
    } catch (error) {
      console.error("Audio preview playback failed:", error);
    }
  };

  const changeLevels = (nextVolume: number, nextPitch: number) => {
    setVolume(nextVolume);
    setPitch(nextPitch);
    preview.setLevels(nextVolume, nextPitch);
  };

  const heading =
    title ??
    (i18n.exists(`assetPicker.types.${assetType}`)
      ? t("assetPicker.selectTitle", { type: t(`assetPicker.types.${assetType}`) })
      : audio
        ? t("assetPicker.titleAudio")
        : t("assetPicker.titleGraphic"));
  const KindIcon = audio ? Music : FileImage;
  const noneLabel = t("assetPicker.none");
  const poseLabels = isCharacter ? `${t(directionLabel(direction))}, ${t(patternLabel(pattern))}` : "";

  return (
    <Modal
      isOpen={isOpen}
      onClose={close}
      className="h-[650px] max-h-[90vh] max-w-[56rem] lg:max-w-[64rem]"
      ariaLabel={heading}
    >
      <div className="flex items-center gap-3 border-b border-slate-200 px-5 py-3 dark:border-white/10">
        <KindIcon className="size-5 text-amber-500" aria-hidden="true" />
        <div className="min-w-0 flex-1">
          <h2 className="truncate text-sm font-bold">{heading}</h2>
          <p className="truncate text-[10px] text-slate-500">
            {folders.join(", ")} • {t("assetPicker.totalFiles", { count: groups.length })}
          </p>
        </div>
        <button
          type="button"
          onClick={close}
          className="rounded p-1 hover:bg-slate-100 dark:hover:bg-white/5"
          aria-label={t("assetPicker.cancel")}
        >
          <X className="size-4" />
        </button>
      </div>

      <div className="flex min-h-0 flex-1">
        <AssetList
          groups={groups}
          folders={folders}
          loading={loading}
          filter={filter}
          onFilter={setFilter}
          filterRef={filterRef}
          midiNotice={midiNotice}
          choice={choice}
          chosen={chosen}
          onPick={pick}
          onConfirm={(name) => confirm(name)}
          audio={audio}
          playingKey={preview.playingKey}
          onTogglePlay={(group) => void togglePlay(group)}
          character={isCharacter ? { projectPath, engineType, characterIndex } : undefined}
        />

        <div className="flex min-w-0 flex-1 flex-col">
          {audio ? (
            <AudioPane
              name={choice}
              group={chosen}
              playing={!!chosen && preview.playingKey === chosen.name}
              onToggle={() => void togglePlay(chosen)}
              volume={volume}
              pitch={pitch}
              onLevels={changeLevels}
            />
          ) : (
            <ImagePane
              projectPath={projectPath}
              group={chosen}
              name={choice}
              zoom={zoom}
              onZoom={setZoom}
              character={
                isCharacter
                  ? {
                      single,
                      engineType,
                      characterIndex,
                      direction,
                      pattern,
                      poseLabels,
                      onPose: (pose) => {
                        setCharacterIndex(pose.characterIndex);
                        setDirection(pose.direction);
                        setPattern(pose.pattern);
                      },
                      onConfirmPose: (pose) => confirm(choice, pose),
                    }
                  : undefined
              }
            />
          )}
        </div>
      </div>

      <div className="flex items-center gap-2 border-t border-slate-200 px-5 py-3 text-xs dark:border-white/10">
        <span className="text-slate-500">{t("assetPicker.selected")}</span>
        <span className="truncate font-mono font-bold">{choice || noneLabel}</span>
        {isCharacter && choice && (
          <span className="text-slate-500">
            {single ? "" : `(#${characterIndex}) `}({poseLabels})
          </span>
        )}
        <div className="ml-auto flex gap-2">
          <button
            type="button"
            onClick={close}
            className="rounded-md px-3 py-1.5 hover:bg-slate-100 dark:hover:bg-white/5"
          >
            {t("assetPicker.cancel")}
          </button>
          <button
            type="button"
            onClick={() => confirm(choice)}
            className="rounded-md bg-amber-500 px-3 py-1.5 font-bold text-white hover:bg-amber-600"
          >
            {t("assetPicker.select")}
          </button>
        </div>
      </div>
    </Modal>
  );
}
