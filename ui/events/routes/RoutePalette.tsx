// The step palette: one button per step kind, in four tabs.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { TabBar } from "../fields/DialogParts";
import type { EngineType } from "../../foundation/model";
import { frequencyChoices, speedChoices } from "./rateChoices";
import { StepIcon } from "./StepIcon";

type PaletteTab = "movement" | "turning" | "speed" | "options";

const TABS: [PaletteTab, string][] = [
  ["movement", "moveRoute.catMovement"],
  ["turning", "moveRoute.catTurning"],
  ["speed", "moveRoute.catSpeed"],
  ["options", "moveRoute.catOptions"],
];

// Upper left, up, upper right; left, at random, right; lower left, down, lower right.
const PAD = [7, 4, 8, 2, 9, 3, 5, 1, 6];
const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);

const BUTTON_CLASS =
  "flex items-center gap-1.5 rounded-md border border-slate-200 px-2 py-1.5 text-left text-xs text-slate-700 hover:border-amber-500 hover:bg-amber-500/10 dark:border-white/10 dark:text-slate-200";

interface RoutePaletteProps {
  engineType: EngineType | undefined;
  onAdd: (code: number, parameters?: unknown[]) => void;
}

export function RoutePalette({ engineType, onAdd }: RoutePaletteProps) {
  const { t } = useTranslation();
  const [tab, setTab] = useState<PaletteTab>("movement");
  const stepButton = (code: number) => (
    <button key={code} type="button" className={BUTTON_CLASS} onClick={() => onAdd(code)}>
      <StepIcon code={code} />
      <span>{t(`moveRoute.cmd_${code}`)}</span>
    </button>
  );
  const heading = (text: string) => (
    <h4 className="mt-2 text-[10px] font-bold tracking-wide text-slate-500 uppercase">{text}</h4>
  );
  return (
    <div className="flex min-h-0 flex-col">
      <TabBar
        className="border-b border-slate-200 pb-2 dark:border-white/10"
        tabs={TABS.map(([id, key]) => [id, t(key)] as const)}
        value={tab}
        onChange={setTab}
      />
      <div role="tabpanel" className="min-h-0 flex-1 space-y-1 overflow-y-auto pt-2">
        {tab === "movement" && (
          <>
            <div className="grid w-32 grid-cols-3 gap-1">
              {PAD.map((code) => (
                <button
                  key={code}
                  type="button"
                  title={t(`moveRoute.cmd_${code}`)}
                  aria-label={t(`moveRoute.cmd_${code}`)}
                  className={`${BUTTON_CLASS} justify-center`}
                  onClick={() => onAdd(code)}
                >
                  <StepIcon code={code} />
                </button>
              ))}
            </div>
            <div className="grid grid-cols-2 gap-1">{range(10, 15).map(stepButton)}</div>
          </>
        )}
        {tab === "turning" && <div className="grid grid-cols-2 gap-1">{range(16, 26).map(stepButton)}</div>}
        {tab === "speed" && (
          <>
            {heading(t("moveRoute.speed"))}
            <div className="grid grid-cols-2 gap-1">
              {speedChoices(engineType).map(({ value, labelKey }) => (
                <button key={value} type="button" className={BUTTON_CLASS} onClick={() => onAdd(29, [value])}>
                  {t(labelKey)}
                </button>
              ))}
            </div>
            {heading(t("moveRoute.frequency"))}
            <div className="grid grid-cols-2 gap-1">
              {frequencyChoices(engineType).map(({ value, labelKey }) => (
                <button key={value} type="button" className={BUTTON_CLASS} onClick={() => onAdd(30, [value])}>
                  {t(labelKey)}
                </button>
              ))}
            </div>
          </>
        )}
        {tab === "options" && (
          <>
            {heading(t("moveRoute.switch"))}
            <div className="grid grid-cols-2 gap-1">{[27, 28].map(stepButton)}</div>
            {heading(t("eventEditor.options"))}
            <div className="grid grid-cols-2 gap-1">{range(31, 40).map(stepButton)}</div>
            {heading(t("moveRoute.catOptions"))}
            <div className="grid grid-cols-2 gap-1">{[42, 43, 45].map(stepButton)}</div>
          </>
        )}
      </div>
    </div>
  );
}
