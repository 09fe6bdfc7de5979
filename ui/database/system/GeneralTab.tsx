// General: title and currency, the options, and the window tone with its preview.
import { useTranslation } from "react-i18next";
import { isRecord } from "../../foundation/model";
import { TextInput, Toggle } from "../../foundation/controls";
import { FormSection } from "../fields/FormSection";
import { NumberField } from "../fields/NumberField";
import { shownText } from "../fields/fieldValues";
import { systemShowsKey } from "../model/engineClasses";
import { shownCurrency } from "../terms/termsModel";
import { setSystemCurrency, setToneChannel } from "./systemEdits";
import { TONE_CHANNELS, readTone, windowTonePreviewColor } from "./systemModel";
import type { SystemTabProps } from "./tabProps";

const OPTIONS: { key: string; label: string; aceOnly?: boolean }[] = [
  { key: "opt_transparent", label: "optTransparent" },
  { key: "opt_draw_title", label: "optDrawTitle" },
  { key: "opt_floor_death", label: "optFloorDeath" },
  { key: "opt_slip_death", label: "optSlipDeath" },
  { key: "opt_followers", label: "optFollowers", aceOnly: true },
  { key: "opt_extra_exp", label: "optExtraExp", aceOnly: true },
];

function currencyOf({ plain, engineType }: SystemTabProps): string {
  if (engineType !== "xp") return shownCurrency(engineType, plain);
  const gold = isRecord(plain.words) ? plain.words.gold : undefined;
  return typeof gold === "string" ? gold : "G";
}

export function GeneralTab(props: SystemTabProps) {
  const { t } = useTranslation();
  const { plain, edit, engineType } = props;
  const xp = engineType === "xp";
  const shows = (key: string) => systemShowsKey(engineType, plain, key);
  const options = OPTIONS.filter((option) => (!option.aceOnly || engineType === "vxace") && shows(option.key));
  return (
    <div className="flex flex-col gap-4">
      <FormSection title={t("systemSettings.generalSettings")}>
        {shows("game_title") && (
          <TextInput
            label={t("systemSettings.gameTitle")}
            placeholder={t("systemSettings.gameTitle")}
            value={shownText(plain.game_title)}
            onChange={(event) => edit((s) => s.setRoot("game_title", event.target.value))}
            data-testid="system-game_title"
          />
        )}
        <TextInput
          label={t("systemSettings.currencyUnit")}
          placeholder={t("systemSettings.currencyPlaceholder")}
          value={currencyOf(props)}
          onChange={(event) => edit((s) => setSystemCurrency(s, event.target.value))}
          data-testid="system-currency"
        />
      </FormSection>
      {!xp && options.length > 0 && (
        <FormSection title={t("systemSettings.options")}>
          {options.map((option) => (
            <Toggle
              key={option.key}
              title={t(`systemSettings.${option.label}`)}
              checked={plain[option.key] === true}
              onChange={(checked) => edit((s) => s.setRoot(option.key, checked))}
            />
          ))}
        </FormSection>
      )}
      {!xp && shows("window_tone") && <WindowToneSection {...props} />}
    </div>
  );
}

const CHANNEL_LABELS = {
  red: "windowToneRed",
  green: "windowToneGreen",
  blue: "windowToneBlue",
  gray: "windowToneGray",
} as const;

function WindowToneSection({ plain, edit }: SystemTabProps) {
  const { t } = useTranslation();
  const tone = readTone(plain.window_tone);
  return (
    <FormSection title={t("systemSettings.windowTone")} testId="window-tone">
      {TONE_CHANNELS.map((channel) => (
        <NumberField
          key={channel}
          label={t(`systemSettings.${CHANNEL_LABELS[channel]}`)}
          value={tone[channel]}
          fallback={0}
          min={channel === "gray" ? 0 : -255}
          max={255}
          onValue={(value) => edit((s) => setToneChannel(s, channel, value))}
          testId={`tone-${channel}`}
        />
      ))}
      <div className="flex items-center gap-3 text-xs md:col-span-2">
        <span>{t("systemSettings.windowTonePreview")}:</span>
        <span
          data-testid="tone-preview"
          className="rounded-md border border-slate-300 px-4 py-2 font-bold text-white"
          style={{ backgroundColor: windowTonePreviewColor(tone) }}
        >
          OK
        </span>
      </div>
    </FormSection>
  );
}
