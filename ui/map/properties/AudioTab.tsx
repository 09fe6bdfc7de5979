// The map's music and background sound: autoplay, the track, its volume and pitch.
import { useTranslation } from "react-i18next";
import { AssetField } from "../../foundation/assets";
import type { AudioSelection } from "../../foundation/assets";
import { readWhole } from "./mapProperties";
import type { MapPropertiesForm, MapSound, NumberField } from "./mapProperties";

export interface AudioTabProps {
  form: MapPropertiesForm;
  update: (patch: Partial<MapPropertiesForm>) => void;
  projectPath: string;
  engineType: string;
}

function Slider({
  label,
  field,
  value,
  disabled,
  onChange,
}: {
  label: string;
  field: NumberField;
  value: number;
  disabled: boolean;
  onChange: (value: number) => void;
}) {
  const range = field === "volume" ? { min: 0, max: 100 } : { min: 50, max: 150 };
  return (
    <label className={`flex flex-col ${disabled ? "opacity-50" : ""}`}>
      <span className="mb-1 flex justify-between text-xs font-semibold text-slate-700 dark:text-slate-200">
        <span>{label}</span>
        <span className="font-mono">{value}%</span>
      </span>
      <input
        type="range"
        aria-label={label}
        {...range}
        value={value}
        disabled={disabled}
        onChange={(event) => onChange(readWhole(event.target.value, field))}
        className="accent-amber-500"
      />
    </label>
  );
}

function SoundSection({
  kind,
  autoplay,
  sound,
  onAutoplay,
  onSound,
  projectPath,
  engineType,
}: {
  kind: "bgm" | "bgs";
  autoplay: boolean;
  sound: MapSound;
  onAutoplay: (on: boolean) => void;
  onSound: (sound: MapSound) => void;
  projectPath: string;
  engineType: string;
}) {
  const { t } = useTranslation();
  const bgm = kind === "bgm";
  return (
    <section className="flex flex-col gap-3 rounded-lg border border-slate-200 p-3 dark:border-white/10">
      <div className="flex items-center justify-between">
        <h3 className="text-xs font-bold">{t(bgm ? "mapProperties.bgmSection" : "mapProperties.bgsSection")}</h3>
        <label className="flex items-center gap-1.5 text-xs">
          <input
            type="checkbox"
            className="accent-amber-500"
            checked={autoplay}
            onChange={(event) => onAutoplay(event.target.checked)}
          />
          {t(bgm ? "mapProperties.autoplayBgm" : "mapProperties.autoplayBgs")}
        </label>
      </div>
      <AssetField
        label={t(bgm ? "mapProperties.track" : "mapProperties.sound")}
        value={sound.name}
        volume={sound.volume}
        pitch={sound.pitch}
        disabled={!autoplay}
        onChange={(name, extra) => {
          // A picked sound brings its own volume and pitch.
          const { volume = sound.volume, pitch = sound.pitch } = extra as Partial<AudioSelection>;
          onSound({ name, volume, pitch });
        }}
        projectPath={projectPath}
        assetType={kind}
        engineType={engineType}
      />
      <div className="grid grid-cols-2 gap-4">
        <Slider
          label={t("mapProperties.volume")}
          field="volume"
          value={sound.volume}
          disabled={!autoplay}
          onChange={(volume) => onSound({ ...sound, volume })}
        />
        <Slider
          label={t("mapProperties.pitch")}
          field="pitch"
          value={sound.pitch}
          disabled={!autoplay}
          onChange={(pitch) => onSound({ ...sound, pitch })}
        />
      </div>
    </section>
  );
}

export function AudioTab({ form, update, projectPath, engineType }: AudioTabProps) {
  return (
    <div className="flex flex-col gap-4">
      <SoundSection
        kind="bgm"
        autoplay={form.autoplay_bgm}
        sound={form.bgm}
        onAutoplay={(autoplay_bgm) => update({ autoplay_bgm })}
        onSound={(bgm) => update({ bgm })}
        projectPath={projectPath}
        engineType={engineType}
      />
      <SoundSection
        kind="bgs"
        autoplay={form.autoplay_bgs}
        sound={form.bgs}
        onAutoplay={(autoplay_bgs) => update({ autoplay_bgs })}
        onSound={(bgs) => update({ bgs })}
        projectPath={projectPath}
        engineType={engineType}
      />
    </div>
  );
}
