// The parameter form of the selected route step; steps without one keep what they came with.
import { useTranslation } from "react-i18next";
import { routeWaitUnitsPerSecond } from "../../map";
import {
  ChoiceField,
  IdField,
  LABEL_CLASS,
  NumberField,
  OtherValue,
  PresetButtons,
  WAIT_PRESETS,
} from "../fields/FormFields";
import { fieldText, integerOr, numberOr, orElse, readInteger } from "../fields/formValues";
import { frequencyChoices, speedChoices } from "./rateChoices";
import { stepParameters, type RouteStep } from "./routeModel";
import type { CommandContext } from "../../foundation/model";

const FORM_CODES = new Set([14, 15, 27, 28, 29, 30, 42, 43, 45]);

export function hasStepForm(step: RouteStep | undefined): boolean {
  return step !== undefined && typeof step.code === "number" && FORM_CODES.has(step.code);
}

interface RouteStepFormProps {
  step: RouteStep;
  position: number;
  context: CommandContext | null | undefined;
  onChange: (parameters: unknown[]) => void;
}

export function RouteStepForm({ step, position, context, onChange }: RouteStepFormProps) {
  const { t } = useTranslation();
  const p = stepParameters(step);
  return (
    <section className="space-y-2 rounded-lg border border-slate-200 p-3 dark:border-white/10">
      <h3 className="text-xs font-bold text-slate-700 dark:text-slate-200">
        {t("moveRoute.selectedParams")} #{position + 1}
      </h3>
      <StepFields code={step.code as number} p={p} context={context} onChange={onChange} />
    </section>
  );
}

function StepFields({
  code,
  p,
  context,
  onChange,
}: {
  code: number;
  p: unknown[];
  context: RouteStepFormProps["context"];
  onChange: (p: unknown[]) => void;
}) {
  const { t } = useTranslation();
  switch (code) {
    case 15: {
      const frames = orElse(p[0], 60);
      return (
        <div className="space-y-2">
          <NumberField
            label={t("moveRoute.durationFrames")}
            unit="f"
            min={1}
            max={999999}
            value={frames}
            description={`${(numberOr(frames, 60) / routeWaitUnitsPerSecond(context?.engineType)).toFixed(2)}s`}
            onText={(text) => onChange([Math.max(1, readInteger(text) ?? 1)])}
          />
          <PresetButtons
            values={WAIT_PRESETS}
            label={(preset) => `${preset}f`}
            onPick={(preset) => onChange([preset])}
          />
        </div>
      );
    }
    case 14: {
      const offset = (k: number) => orElse(p[k], 0);
      const jump = (k: number, text: string) => {
        const out = [orElse(p[0], 0), orElse(p[1], 0)];
        out[k] = integerOr(text, 0);
        onChange(out);
      };
      return (
        <div className="grid grid-cols-2 gap-2">
          <NumberField label={t("moveRoute.xOffset")} value={offset(0)} onText={(text) => jump(0, text)} />
          <NumberField label={t("moveRoute.yOffset")} value={offset(1)} onText={(text) => jump(1, text)} />
        </div>
      );
    }
    case 27:
    case 28:
      return (
        <IdField
          label={t("moveRoute.switch")}
          type="switch"
          value={p[0]}
          fallback={1}
          context={context}
          onChange={(id) => onChange([id])}
        />
      );
    case 29:
      return (
        <ChoiceField
          label={t("moveRoute.speed")}
          value={orElse(p[0], 4)}
          options={speedChoices(context?.engineType).map(({ value, labelKey }) => ({ value, label: t(labelKey) }))}
          onChange={(value) => onChange([value])}
        />
      );
    case 30:
      return (
        <ChoiceField
          label={t("moveRoute.frequency")}
          value={orElse(p[0], 3)}
          options={frequencyChoices(context?.engineType).map(({ value, labelKey }) => ({ value, label: t(labelKey) }))}
          onChange={(value) => onChange([value])}
        />
      );
    case 42: {
      const opacity = orElse(p[0], 255);
      return (
        <div>
          <label className={LABEL_CLASS}>
            {t("moveRoute.opacity")} <span className="font-mono">{fieldText(opacity)}</span>
            <input
              type="range"
              min={0}
              max={255}
              value={numberOr(opacity, 255)}
              onChange={(event) => onChange([readInteger(event.target.value) ?? 0])}
              className="mt-1 block w-full accent-amber-500"
            />
          </label>
          {typeof opacity !== "number" && <OtherValue value={opacity} />}
        </div>
      );
    }
    case 43:
      return (
        <ChoiceField
          label={t("moveRoute.blendMode")}
          value={orElse(p[0], 0)}
          options={[
            { value: 0, label: t("moveRoute.blendNormal") },
            { value: 1, label: t("moveRoute.blendAdd") },
            { value: 2, label: t("moveRoute.blendSub") },
          ]}
          onChange={(value) => onChange([value])}
        />
      );
    case 45:
      return (
        <label className={LABEL_CLASS}>
          {t("moveRoute.scriptCode")}
          <textarea
            rows={2}
            value={typeof p[0] === "string" ? p[0] : fieldText(p[0])}
            placeholder={t("moveRoute.scriptPlaceholder")}
            onChange={(event) => onChange([event.target.value])}
            spellCheck={false}
            className="mt-1 block w-full rounded-md border border-slate-300 bg-white p-2 font-mono text-xs dark:border-white/10 dark:bg-white/5"
          />
        </label>
      );
    default:
      return null;
  }
}
