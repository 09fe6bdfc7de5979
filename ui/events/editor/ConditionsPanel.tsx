// The page's conditions: a row per condition, each a check box for its flag and a value that is
// disabled while the flag is off. XP pages have no item or actor condition.
import type { KeyboardEvent, ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { ChevronDown, ChevronRight } from "lucide-react";
import { isRecord, type EngineType, type CommandContext, type PlainRecord } from "../../foundation/model";
import { Select } from "../../foundation/controls";
import { idNumber } from "../common/commonEventsModel";
import { NumberField } from "../fields/FormFields";
import { integerOr } from "../fields/formValues";
import { InfoTooltip } from "../list/InfoTooltip";
import { DataPickerField } from "../picker/DataPickerField";
import type { PickerType } from "../picker/pickerModel";
import { PANEL_CLASS, PANEL_TITLE_CLASS } from "./panelStyles";

export interface ConditionsPanelProps {
  condition: unknown;
  engineType: EngineType;
  context: CommandContext;
  isWide: boolean;
  collapsed: boolean;
  onToggle: () => void;
  onChange: (fields: PlainRecord) => void;
}

type Flag = "switch1_valid" | "switch2_valid" | "variable_valid" | "self_switch_valid" | "item_valid" | "actor_valid";

const XP_FLAGS: readonly Flag[] = ["switch1_valid", "switch2_valid", "variable_valid", "self_switch_valid"];
const ALL_FLAGS: readonly Flag[] = [...XP_FLAGS, "item_valid", "actor_valid"];

function conditionFlags(engine: EngineType): readonly Flag[] {
  return engine === "xp" ? XP_FLAGS : ALL_FLAGS;
}

export function ConditionsPanel({
  condition,
  engineType,
  context,
  isWide,
  collapsed,
  onToggle,
  onChange,
}: ConditionsPanelProps) {
  const { t } = useTranslation();
  const c = isRecord(condition) ? condition : {};
  const flags = conditionFlags(engineType);
  const active = flags.filter((flag) => c[flag] === true).length;
  const toggleKey = (event: KeyboardEvent) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    onToggle();
  };

  const row = (flag: Flag, label: string, value: ReactNode, extra?: ReactNode) => (
    <div className="flex items-center gap-2" data-condition={flag}>
      <label className="flex w-28 shrink-0 items-center gap-2 text-xs font-semibold text-slate-700 dark:text-slate-200">
        <input
          type="checkbox"
          className="accent-amber-500"
          checked={c[flag] === true}
          onChange={(event) => onChange({ [flag]: event.target.checked })}
        />
        {label}
      </label>
      <div className="min-w-0 flex-1">{value}</div>
      {extra}
    </div>
  );
  const picker = (flag: Flag, key: string, type: PickerType) => (
    <DataPickerField
      type={type}
      value={idNumber(c[key]) || 1}
      disabled={c[flag] !== true}
      context={context}
      onChange={(id) => onChange({ [key]: id })}
    />
  );

  return (
    <section className={PANEL_CLASS}>
      <div
        role="button"
        tabIndex={0}
        onClick={onToggle}
        onKeyDown={toggleKey}
        title={collapsed ? t("eventEditor.expandConditions") : t("eventEditor.collapseConditions")}
        className="flex cursor-pointer items-center gap-2"
      >
        {collapsed ? <ChevronRight size={14} /> : <ChevronDown size={14} />}
        <h3 className={PANEL_TITLE_CLASS}>{t("eventEditor.pageConditions")}</h3>
        {active > 0 && (
          <span
            title={t("eventEditor.activeConditionsCount", { count: active })}
            className="rounded-full bg-amber-500/15 px-2 text-[10px] font-bold text-amber-700 dark:text-amber-300"
          >
            {active}
          </span>
        )}
      </div>
      {!collapsed && (
        <div className="mt-2 flex flex-col gap-2">
          {row("switch1_valid", t("eventEditor.switch1"), picker("switch1_valid", "switch1_id", "switch"))}
          {row("switch2_valid", t("eventEditor.switch2"), picker("switch2_valid", "switch2_id", "switch"))}
          {row(
            "variable_valid",
            t("eventEditor.var"),
            picker("variable_valid", "variable_id", "variable"),
            c.variable_valid === true && (
              <div className="flex items-center gap-1">
                <span className="text-xs font-bold text-slate-500">{t("eventEditor.greaterOrEqual")}</span>
                <NumberField
                  className="w-20"
                  value={typeof c.variable_value === "number" ? c.variable_value : 0}
                  onText={(text) => onChange({ variable_value: integerOr(text, 0) })}
                />
              </div>
            ),
          )}
          {row(
            "self_switch_valid",
            t("eventEditor.selfSwitch"),
            <Select
              inputSize="sm"
              aria-label={t("eventEditor.selfSwitch")}
              disabled={c.self_switch_valid !== true}
              value={typeof c.self_switch_ch === "string" ? c.self_switch_ch : "A"}
              options={["A", "B", "C", "D"].map((ch) => ({ value: ch, label: ch }))}
              unknownValueLabel={(value) => value}
              onChange={(event) => onChange({ self_switch_ch: event.target.value })}
            />,
            isWide && c.self_switch_valid === true && (
              <InfoTooltip
                title={t("eventEditor.wideEventSelfSwitchWarningTitle")}
                description={t("eventEditor.wideEventSelfSwitchWarningDesc")}
                align="right"
              />
            ),
          )}
          {engineType !== "xp" && row("item_valid", t("eventEditor.item"), picker("item_valid", "item_id", "item"))}
          {engineType !== "xp" &&
            row("actor_valid", t("eventEditor.actor"), picker("actor_valid", "actor_id", "actor"))}
        </div>
      )}
    </section>
  );
}
