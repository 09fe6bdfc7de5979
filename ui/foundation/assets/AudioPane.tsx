// The picker's preview of a sound: its name and file, a play button and the volume and pitch.
import { useTranslation } from "react-i18next";
import { Music, Pause, Play } from "lucide-react";
import type { AssetGroup } from "./assetKinds";
import { numberOr } from "./assetSelection";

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

export function AudioPane({ name, group, playing, onToggle, volume, pitch, onLevels }: AudioPaneProps) {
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
