import { useCallback, useEffect, useEffectEvent, useMemo, useRef, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { Check, FileImage, Loader2, Music, Pause, Play, X } from "lucide-react";
import { Modal } from "../controls/Modal";
import { SearchField } from "../controls/SearchField";
import { listProjectFiles, readFileBase64 } from "../services";
import {
  assetSearchFolders,
  filterAssetFiles,
  findAssetGroup,
  groupAssetFiles,
  imageMimeType,
  isAudioAssetType,
  isSingleCharacterSheet,
  poseToSheetCell,
  sheetCellToPose,
  sheetGrid,
} from "../assetKinds";
import type { AssetFileEntry, AssetGroup } from "../assetKinds";
import { CharacterSprite } from "./CharacterSprite";
import { audioDataUrl, useAudioPreview } from "./audioPreview";
import { numberOr } from "./assetSelection";
import { directionLabel, patternLabel } from "./poseLabels";
import type { AssetSelectionExtra } from "./assetSelection";
import { imageSize, useDecodedImage } from "./useDecodedImage";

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

const PLAYABLE = ["OGG", "MP3", "WAV", "M4A", "FLAC"];

export function isMidiOnly(group: AssetGroup): boolean {
  const primary = group.primaryRelativePath.toLowerCase();
  return (primary.endsWith(".mid") || primary.endsWith(".midi")) && !group.extensions.some((e) => PLAYABLE.includes(e));
}

/** Lists the kind's files in the folders, with a missing entry for a value none of them holds. */
async function loadAssetGroups(
  projectPath: string,
  folders: readonly string[],
  audio: boolean,
  value: string,
): Promise<AssetGroup[]> {
  if (!projectPath || folders.length === 0) return [];
  const entries: AssetFileEntry[] = [];
  for (const subDir of folders) {
    const names = filterAssetFiles(await listProjectFiles(projectPath, subDir), audio);
    for (const fileName of names) entries.push({ subDir, fileName });
  }
  const groups = groupAssetFiles(entries, audio);
  const wanted = value.trim();
  if (wanted && !findAssetGroup(groups, wanted)) {
    groups.unshift({ name: wanted, extensions: [], primaryRelativePath: "", subDirs: [], isMissing: true });
  }
  return groups;
}

/** Rows shown for a filter text: the groups containing it, and whether to offer it as a name. */
export function filterAssetRows(groups: readonly AssetGroup[], filter: string) {
  const query = filter.trim().toLowerCase();
  const shown = query ? groups.filter((g) => g.name.toLowerCase().includes(query)) : [...groups];
  const offerCustom = query !== "" && !groups.some((g) => g.name.toLowerCase() === query);
  return { shown, offerCustom };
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
  const { shown, offerCustom } = filterAssetRows(groups, filter);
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
        <div className="flex w-80 shrink-0 flex-col border-r border-slate-200 dark:border-white/10">
          <SearchField
            ref={filterRef}
            inputSize="sm"
            className="p-3"
            value={filter}
            onChange={setFilter}
            placeholder={t("assetPicker.filterPlaceholder")}
            clearLabel={t("assetPicker.clearSearch")}
          />
          {midiNotice && (
            <p className="mx-3 mb-2 rounded bg-amber-500/10 px-2 py-1 text-[10px] text-amber-600">
              {t("assetPicker.midiNotSupported")}
            </p>
          )}
          <div className="min-h-0 flex-1 overflow-auto px-2 pb-2" role="listbox">
            {loading ? (
              <div className="flex justify-center p-6">
                <Loader2 className="size-5 animate-spin text-slate-400" aria-hidden="true" />
              </div>
            ) : (
              <>
                <AssetRow
                  label={<span className="italic">{noneLabel}</span>}
                  active={choice === ""}
                  onPick={() => pick("")}
                  onConfirm={() => confirm("")}
                />
                {offerCustom && (
                  <AssetRow
                    dashed
                    label={t("assetPicker.useCustomName", { query: filter.trim() })}
                    active={false}
                    onPick={() => pick(filter.trim())}
                    onConfirm={() => confirm(filter.trim())}
                  />
                )}
                {shown.map((group) => (
                  <AssetRow
                    key={group.name}
                    active={chosen === group}
                    onPick={() => pick(group.name)}
                    onConfirm={() => confirm(group.name)}
                    icon={
                      isCharacter && !group.isMissing ? (
                        <CharacterSprite
                          projectPath={projectPath}
                          characterName={group.name}
                          characterIndex={chosen === group ? characterIndex : 0}
                          direction={2}
                          pattern={1}
                          size={24}
                          engineType={engineType}
                        />
                      ) : (
                        <KindIcon className="size-4 text-slate-400" aria-hidden="true" />
                      )
                    }
                    label={group.name}
                    badges={group.isMissing ? [t("assetPicker.missingFile")] : group.extensions}
                    play={
                      audio && !group.isMissing
                        ? {
                            playing: preview.playingKey === group.name,
                            title: preview.playingKey === group.name ? t("assetPicker.stop") : t("assetPicker.play"),
                            onToggle: () => void togglePlay(group),
                          }
                        : undefined
                    }
                  />
                ))}
                {shown.length === 0 && !offerCustom && (
                  <p className="p-4 text-center text-xs text-slate-500">
                    {filter.trim()
                      ? t("assetPicker.noResults", { query: filter })
                      : t("assetPicker.noFiles", { folder: folders.join(", ") })}
                  </p>
                )}
              </>
            )}
          </div>
        </div>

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

interface AssetRowProps {
  label: ReactNode;
  active: boolean;
  onPick: () => void;
  onConfirm: () => void;
  icon?: ReactNode;
  badges?: readonly string[];
  dashed?: boolean;
  play?: { playing: boolean; title: string; onToggle: () => void };
}

function AssetRow({ label, active, onPick, onConfirm, icon, badges, dashed, play }: AssetRowProps) {
  return (
    <div
      role="option"
      aria-selected={active}
      onClick={onPick}
      onDoubleClick={onConfirm}
      className={[
        "flex cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 text-xs",
        dashed ? "border border-dashed border-slate-300 dark:border-white/20" : "",
        active ? "bg-amber-500/10 text-amber-600 dark:text-amber-400" : "hover:bg-slate-100 dark:hover:bg-white/5",
      ].join(" ")}
    >
      {icon}
      <span className="min-w-0 flex-1 truncate">{label}</span>
      {badges?.map((badge) => (
        <span
          key={badge}
          className="rounded bg-slate-200 px-1 text-[9px] text-slate-600 dark:bg-white/10 dark:text-slate-300"
        >
          {badge}
        </span>
      ))}
      {play && (
        <button
          type="button"
          title={play.title}
          onClick={(event) => {
            event.stopPropagation();
            play.onToggle();
          }}
          className="rounded p-0.5 hover:bg-slate-200 dark:hover:bg-white/10"
        >
          {play.playing ? <Pause className="size-3" /> : <Play className="size-3" />}
        </button>
      )}
      {active && <Check className="size-3.5" aria-hidden="true" />}
    </div>
  );
}

interface AudioPaneProps {
  name: string;
  group: AssetGroup | undefined;
  playing: boolean;
  onToggle: () => void;
  volume: number;
  pitch: number;
  onLevels: (volume: number, pitch: number) => void;
}

interface LevelSliderProps {
  label: string;
  min: number;
  max: number;
  value: number;
  onChange: (value: string) => void;
}

function LevelSlider({ label, min, max, value, onChange }: LevelSliderProps) {
  return (
    <label className="flex items-center gap-3 text-xs">
      <span className="w-14">{label}</span>
      <input
        type="range"
        min={min}
        max={max}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        className="flex-1 accent-amber-500"
      />
      <span className="w-10 text-right font-mono">{value}%</span>
    </label>
  );
}

function AudioPane({ name, group, playing, onToggle, volume, pitch, onLevels }: AudioPaneProps) {
  const { t } = useTranslation();
  const present = !!group && !group.isMissing;
  return (
    <div className="flex flex-1 flex-col items-center justify-center gap-4 p-6">
      <Music className="size-16 text-amber-500" aria-hidden="true" />
      <p className="font-mono text-sm font-bold">{name || t("assetPicker.none")}</p>
      <p className="text-xs text-slate-500">{present ? group.primaryRelativePath : t("assetPicker.noneDesc")}</p>
      {present && (
        <button
          type="button"
          onClick={onToggle}
          title={playing ? t("assetPicker.stop") : t("assetPicker.play")}
          className="flex size-12 items-center justify-center rounded-full bg-amber-500 text-white hover:bg-amber-600"
        >
          {playing ? <Pause className="size-5" /> : <Play className="size-5" />}
        </button>
      )}
      <div className="flex w-full max-w-sm flex-col gap-3">
        <LevelSlider
          label={t("assetPicker.volume")}
          min={0}
          max={100}
          value={volume}
          onChange={(value) => onLevels(numberOr(value, 0), pitch)}
        />
        <LevelSlider
          label={t("assetPicker.pitch")}
          min={50}
          max={150}
          value={pitch}
          onChange={(value) => onLevels(volume, numberOr(value, 100))}
        />
      </div>
    </div>
  );
}

interface CharacterPose {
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

function ImagePane({ projectPath, group, name, zoom, onZoom, character }: ImagePaneProps) {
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
