// Wait, Common Event, Transfer Player and the sound commands.
import { useTranslation } from "react-i18next";
import { isRecord } from "../../../foundation/model";
import { AssetField } from "../../../foundation/assets";
import { ChoiceField, IdField, NumberField, PresetButtons, WAIT_PRESETS } from "../../fields/FormFields";
import { integerOr, numberOr, orElse } from "../../fields/formValues";
import type { FormProps } from "./formParts";

// XP's Wait (106) counts twentieths of a second; the later engines' (230) frames at 60 a second.
function unitsPerSecond(code: number): number {
  return code === 106 ? 20 : 60;
}

export function WaitForm({ code, p, set }: FormProps) {
  const { t } = useTranslation();
  const rate = unitsPerSecond(code);
  const shown = orElse(p[0], 60);
  const frames = typeof p[0] === "number" ? p[0] : 0;
  return (
    <div className="space-y-2">
      <NumberField
        label={t("commandEdit.waitDuration")}
        unit="f"
        min={1}
        max={999999}
        value={shown}
        description={t("commandEdit.waitFrames", { frames, seconds: (frames / rate).toFixed(2) })}
        onText={(text) => set([0, Math.max(1, integerOr(text, 1))])}
      />
      <PresetButtons
        values={WAIT_PRESETS}
        label={(preset) => `${preset}f (${preset / rate}s)`}
        onPick={(preset) => set([0, preset])}
      />
    </div>
  );
}

export function CommonEventForm({ p, set, context }: FormProps) {
  const { t } = useTranslation();
  return (
    <IdField
      label={t("commandEdit.commonEvent")}
      type="commonEvent"
      value={p[0]}
      fallback={1}
      context={context}
      onChange={(id) => set([0, id])}
    />
  );
}

export function TransferForm({ p, set, context, engineType }: FormProps) {
  const { t } = useTranslation();
  const mode = orElse(p[0], 0);
  const coordinate = (k: number, label: string) => (
    <NumberField label={label} min={0} value={orElse(p[k], 0)} onText={(text) => set([k, integerOr(text, 0)])} />
  );
  // VX's Transfer Player has no fade.
  const fades =
    engineType === "vx"
      ? null
      : engineType === "xp"
        ? [
            { value: 0, label: t("commandEdit.fadeNormalXp") },
            { value: 1, label: t("commandEdit.fadeNone") },
          ]
        : [
            { value: 0, label: t("commandEdit.fadeBlack") },
            { value: 1, label: t("commandEdit.fadeWhite") },
            { value: 2, label: t("commandEdit.fadeNone") },
          ];
  return (
    <div className="grid grid-cols-2 gap-3">
      <ChoiceField
        className="col-span-2"
        label={t("commandEdit.transferMode")}
        value={mode}
        options={[
          { value: 0, label: t("commandEdit.transferDirect") },
          { value: 1, label: t("commandEdit.transferWithVariables") },
        ]}
        onChange={(value) => set([0, value])}
      />
      {mode === 1 ? (
        <>
          <IdField
            label={t("commandEdit.transferMapVar")}
            type="variable"
            value={p[1]}
            fallback={1}
            context={context}
            onChange={(id) => set([1, id])}
          />
          <IdField
            label={t("commandEdit.transferXVar")}
            type="variable"
            value={p[2]}
            fallback={1}
            context={context}
            onChange={(id) => set([2, id])}
          />
          <IdField
            label={t("commandEdit.transferYVar")}
            type="variable"
            value={p[3]}
            fallback={1}
            context={context}
            onChange={(id) => set([3, id])}
          />
        </>
      ) : (
        <>
          <div className="col-span-2">
            <IdField
              label={t("commandEdit.transferTargetMap")}
              type="map"
              value={p[1]}
              fallback={1}
              context={context}
              onChange={(id) => set([1, id])}
            />
          </div>
          {coordinate(2, t("commandEdit.coordX"))}
          {coordinate(3, t("commandEdit.coordY"))}
        </>
      )}
      <ChoiceField
        label={t("commandEdit.facingDirection")}
        value={orElse(p[4], 0)}
        options={[
          { value: 0, label: t("commandEdit.dirRetain") },
          { value: 2, label: t("commandEdit.dirDown") },
          { value: 4, label: t("commandEdit.dirLeft") },
          { value: 6, label: t("commandEdit.dirRight") },
          { value: 8, label: t("commandEdit.dirUp") },
        ]}
        onChange={(value) => set([4, value])}
      />
      {fades && (
        <ChoiceField
          label={t("commandEdit.fadeType")}
          value={orElse(p[5], 0)}
          options={fades}
          onChange={(value) => set([5, value])}
        />
      )}
    </div>
  );
}

const SOUND_TYPES: Record<number, string> = { 241: "bgm", 245: "bgs", 249: "me", 250: "se" };

export function AudioForm({ code, p, set, context }: FormProps) {
  const { t } = useTranslation();
  const audio: Record<string, unknown> = isRecord(p[0]) ? p[0] : typeof p[0] === "string" ? { name: p[0] } : {};
  const volume = numberOr(orElse(audio.volume, 100), 100);
  const pitch = numberOr(orElse(audio.pitch, 100), 100);
  const slider = (label: string, value: number, min: number, max: number, store: (text: string) => void) => (
    <label className="block text-xs font-bold text-slate-700 dark:text-slate-200">
      {label} <span className="font-mono font-normal">{value}%</span>
      <input
        type="range"
        min={min}
        max={max}
        value={value}
        onChange={(event) => store(event.target.value)}
        className="mt-1 block w-full accent-amber-500"
      />
    </label>
  );
  return (
    <div className="space-y-3">
      <AssetField
        label={t("commandEdit.audioFileName")}
        assetType={SOUND_TYPES[code]}
        projectPath={context?.projectPath}
        value={typeof audio.name === "string" ? audio.name : ""}
        volume={volume}
        pitch={pitch}
        onChange={(name, extra) => {
          const chosen = extra as { volume?: number; pitch?: number };
          set([0, { ...audio, name, volume: chosen.volume ?? volume, pitch: chosen.pitch ?? pitch }]);
        }}
      />
      {slider(t("commandEdit.volume"), volume, 0, 100, (text) => set([0, { ...audio, volume: integerOr(text, 0) }]))}
      {slider(t("commandEdit.pitch"), pitch, 50, 150, (text) => set([0, { ...audio, pitch: integerOr(text, 100) }]))}
    </div>
  );
}
