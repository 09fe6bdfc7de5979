// Audio: the four music keys and the system sound effects, by the engine's slots.
import { useTranslation } from "react-i18next";
import { FormSection } from "../fields/FormSection";
import { setSlotSound } from "./systemEdits";
import { MUSIC_FIELDS, soundSlotValue, soundSlots } from "./systemModel";
import { SoundField } from "./SoundField";
import type { SystemTabProps } from "./tabProps";

export function AudioTab({ plain, edit, engineType, projectPath }: SystemTabProps) {
  const { t } = useTranslation();
  const slots = soundSlots(engineType);
  return (
    <div className="flex flex-col gap-4">
      <FormSection title={t("systemSettings.audioMusic")}>
        {MUSIC_FIELDS.map((field) => (
          <SoundField
            key={field.key}
            label={t(field.label)}
            value={plain[field.key]}
            assetType={field.assetType}
            subDirs={field.subDirs}
            projectPath={projectPath}
            onChoose={(choice) => edit((s) => s.setSound(field.key, choice))}
            testId={`sound-${field.key}`}
          />
        ))}
      </FormSection>
      <FormSection title={`${t("systemSettings.soundEffects")} (${slots.length})`} testId="sound-effects">
        {slots.map((label, slot) => (
          <SoundField
            key={slot}
            label={t(label)}
            value={soundSlotValue(engineType, plain, slot)}
            assetType="se"
            projectPath={projectPath}
            onChoose={(choice) => edit((s) => setSlotSound(s, slot, choice))}
            testId={`sound-slot-${slot}`}
          />
        ))}
      </FormSection>
    </div>
  );
}
