// The Animations tab's form: sheets and hues, target position and frame count, and the timings.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { FieldView } from "../../fields/FieldView";
import { FormSection } from "../../fields/FormSection";
import { NumberField } from "../../fields/NumberField";
import { engineSide, num, select } from "../../model/fieldSpecs";
import type { OptionSpec } from "../../model/options";
import { ItemAssetField } from "../../kit/ItemAssetField";
import type { TypeFormProps } from "../formContract";
import { MAX_FRAMES, frameMaxPatch, shownFrameMax, timingLines, totalFrames } from "./animationModel";

const POSITIONS: OptionSpec[] = [
  "animPositionTop",
  "animPositionCenter",
  "animPositionBottom",
  "animPositionScreen",
].map((label, value) => ({ value, label: `database.${label}` }));
const POSITION = select("position", "animPosition", () => POSITIONS, 1);
const XP_HUE = num("animation_hue", "animationHue", 0, 360, 0);
const VX_HUES = [num("animation1_hue", "hue1", 0, 360, 0), num("animation2_hue", "hue2", 0, 360, 0)];

export function AnimationForm(form: TypeFormProps) {
  const { t } = useTranslation();
  const { item, engineType } = form;
  const [refused, setRefused] = useState(false);
  const xp = engineSide(engineType) === "xp";

  const setFrameMax = (value: number) => {
    const patch = frameMaxPatch(engineType, item, value);
    setRefused(patch === null);
    if (patch) form.onPatch(patch);
  };

  return (
    <div className="flex flex-col gap-4">
      <FormSection title={t("database.animationGraphics")}>
        {xp ? (
          <>
            <ItemAssetField
              form={form}
              itemKey="animation_name"
              label={t("database.animationGraphic")}
              assetType="animation"
            />
            <FieldView field={XP_HUE} form={form} />
          </>
        ) : (
          <>
            <ItemAssetField
              form={form}
              itemKey="animation1_name"
              label={t("database.graphic1")}
              assetType="animation"
            />
            <FieldView field={VX_HUES[0]} form={form} />
            <ItemAssetField
              form={form}
              itemKey="animation2_name"
              label={t("database.graphic2")}
              assetType="animation"
            />
            <FieldView field={VX_HUES[1]} form={form} />
          </>
        )}
        <FieldView field={POSITION} form={form} />
        <div>
          <NumberField
            label={t("database.frameMax")}
            value={shownFrameMax(item)}
            fallback={1}
            min={1}
            max={MAX_FRAMES}
            onValue={setFrameMax}
            testId="field-frame_max"
          />
          {refused && (
            <p className="mt-1 text-[10px] text-red-600">{t("database.frameMaxTooLarge", { count: MAX_FRAMES })}</p>
          )}
        </div>
      </FormSection>
      <FormSection title={t("database.animationFramesTimings")} testId="animation-timings">
        <div className="text-xs md:col-span-2">
          <p>
            <span className="font-bold">{t("database.frameMax")}: </span>
            <span className="font-mono" data-testid="animation-total-frames">
              {String(totalFrames(item))}
            </span>
          </p>
          <p className="mt-2 font-bold">{t("database.animTimings")}</p>
          <p className="text-slate-500">
            {t("database.timingsCount", { count: Array.isArray(item.timings) ? item.timings.length : 0 })}
          </p>
          <ul className="mt-2 flex flex-col gap-1">
            {timingLines(item).map((line, index) => (
              <li
                key={index}
                data-testid="animation-timing"
                className="flex gap-3 rounded border border-slate-200 px-2 py-1 dark:border-white/10"
              >
                <span className="font-mono text-amber-600">
                  {t("database.frameNumber", { frame: String(line.frame) })}
                </span>
                <span>{t(line.text.key, line.text.options)}</span>
              </li>
            ))}
          </ul>
        </div>
      </FormSection>
    </div>
  );
}
