// The picker's list of files: the filter field, the MIDI notice, a row for no file, one offering
// the filter text as a name no file has, and a row per file with its extensions and play button.
import type { ReactNode, Ref } from "react";
import { useTranslation } from "react-i18next";
import { Check, FileImage, Loader2, Music, Pause, Play } from "lucide-react";
import { SearchField } from "../controls/SearchField";
import type { AssetGroup } from "./assetKinds";
import { CharacterSprite } from "./CharacterSprite";
import { filterAssetRows } from "./assetGroups";

interface AssetListProps {
  groups: readonly AssetGroup[];
  folders: readonly string[];
  loading: boolean;
  filter: string;
  onFilter: (text: string) => void;
  filterRef: Ref<HTMLInputElement>;
  midiNotice: boolean;
  choice: string;
  chosen: AssetGroup | undefined;
  onPick: (name: string) => void;
  onConfirm: (name: string) => void;
  audio: boolean;
  /** The sound playing, by name; the rows' play buttons start or stop one. */
  playingKey: string | null;
  onTogglePlay: (group: AssetGroup) => void;
  /** On character sheets each row shows its sprite, the chosen one at the chosen index. */
  character?: { projectPath: string; engineType?: string; characterIndex: number };
}

export function AssetList(props: AssetListProps) {
  const { groups, folders, filter, choice, chosen, onPick, onConfirm, audio, playingKey, character } = props;
  const { t } = useTranslation();
  const KindIcon = audio ? Music : FileImage;
  const { shown, offerCustom } = filterAssetRows(groups, filter);
  return (
    <div className="flex w-80 shrink-0 flex-col border-r border-slate-200 dark:border-white/10">
      <SearchField
        ref={props.filterRef}
        inputSize="sm"
        className="p-3"
        value={filter}
        onChange={props.onFilter}
        placeholder={t("assetPicker.filterPlaceholder")}
        clearLabel={t("assetPicker.clearSearch")}
      />
      {props.midiNotice && (
        <p className="mx-3 mb-2 rounded bg-amber-500/10 px-2 py-1 text-[10px] text-amber-600">
          {t("assetPicker.midiNotSupported")}
        </p>
      )}
      <div className="min-h-0 flex-1 overflow-auto px-2 pb-2" role="listbox">
        {props.loading ? (
          <div className="flex justify-center p-6">
            <Loader2 className="size-5 animate-spin text-slate-400" aria-hidden="true" />
          </div>
        ) : (
          <>
            <AssetRow
              label={<span className="italic">{t("assetPicker.none")}</span>}
              active={choice === ""}
              onPick={() => onPick("")}
              onConfirm={() => onConfirm("")}
            />
            {offerCustom && (
              <AssetRow
                dashed
                label={t("assetPicker.useCustomName", { query: filter.trim() })}
                active={false}
                onPick={() => onPick(filter.trim())}
                onConfirm={() => onConfirm(filter.trim())}
              />
            )}
            {shown.map((group) => (
              <AssetRow
                key={group.name}
                active={chosen === group}
                onPick={() => onPick(group.name)}
                onConfirm={() => onConfirm(group.name)}
                icon={
                  character && !group.isMissing ? (
                    <CharacterSprite
                      projectPath={character.projectPath}
                      characterName={group.name}
                      characterIndex={chosen === group ? character.characterIndex : 0}
                      direction={2}
                      pattern={1}
                      size={24}
                      engineType={character.engineType}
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
                        playing: playingKey === group.name,
                        title: playingKey === group.name ? t("assetPicker.stop") : t("assetPicker.play"),
                        onToggle: () => props.onTogglePlay(group),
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
