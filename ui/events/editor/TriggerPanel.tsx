// The page's trigger, priority and options. XP pages have no priority choice; they lie above the
// characters through their "Always on Top" option instead.
import { useTranslation } from "react-i18next";
import type { EngineType, PlainRecord } from "../../foundation/model";
import { ChoiceField } from "../fields/FormFields";
import { PANEL_CLASS, PANEL_TITLE_CLASS } from "./panelStyles";

export interface TriggerPanelProps {
  page: PlainRecord;
  engineType: EngineType;
  onChange: (fields: PlainRecord) => void;
}

const TRIGGERS = [
  "triggerAction",
  "triggerPlayerTouch",
  "triggerEventTouch",
  "triggerAutorun",
  "triggerParallel",
] as const;
const PRIORITIES = ["priorityBelow", "prioritySame", "priorityAbove"] as const;

type OptionKey = "walk_anime" | "step_anime" | "direction_fix" | "through" | "always_on_top";

function optionsOf(engine: EngineType): [OptionKey, string][] {
  const options: [OptionKey, string][] = [
    ["walk_anime", "walkAnime"],
    ["step_anime", "stepAnime"],
    ["direction_fix", "dirFix"],
    ["through", "through"],
  ];
  if (engine === "xp") options.push(["always_on_top", "alwaysOnTop"]);
  return options;
}

export function TriggerPanel({ page, engineType, onChange }: TriggerPanelProps) {
  const { t } = useTranslation();
  return (
    <section className={PANEL_CLASS}>
      <div className="grid grid-cols-2 gap-2">
        <ChoiceField
          label={t("eventEditor.trigger")}
          value={page.trigger ?? 0}
          options={TRIGGERS.map((key, value) => ({ value, label: t(`eventEditor.${key}`) }))}
          onChange={(value) => onChange({ trigger: value })}
        />
        {engineType !== "xp" && (
          <ChoiceField
            label={t("eventEditor.priority")}
            value={page.priority_type ?? 1}
            options={PRIORITIES.map((key, value) => ({ value, label: t(`eventEditor.${key}`) }))}
            onChange={(value) => onChange({ priority_type: value })}
          />
        )}
      </div>
      <h3 className={`${PANEL_TITLE_CLASS} mt-3`}>{t("eventEditor.options")}</h3>
      <div className="mt-1 grid grid-cols-2 gap-1">
        {optionsOf(engineType).map(([key, label]) => (
          <label key={key} className="flex items-center gap-2 text-xs text-slate-700 dark:text-slate-200">
            <input
              type="checkbox"
              className="accent-amber-500"
              checked={page[key] === true}
              onChange={(event) => onChange({ [key]: event.target.checked })}
            />
            {t(`eventEditor.${label}`)}
          </label>
        ))}
      </div>
    </section>
  );
}
