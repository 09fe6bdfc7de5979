// Control Self Switch, Control Switches and Control Variables.
import { useTranslation } from "react-i18next";
import { ChoiceField, IdField, NumberField, OtherValue } from "../../fields/FormFields";
import { integerOr, or, orElse } from "../../fields/formValues";
import { ParameterField } from "./GenericForm";
import { ButtonChoice, type FormProps } from "./formParts";

function useOnOff() {
  const { t } = useTranslation();
  return [
    { value: 0, label: t("commandEdit.on") },
    { value: 1, label: t("commandEdit.off") },
  ];
}

function StateChoice({ label, value, onChange }: { label: string; value: unknown; onChange: (value: number) => void }) {
  const options = useOnOff();
  return (
    <div>
      <ButtonChoice label={label} value={orElse(value, 0)} options={options} onChange={onChange} />
      {value !== undefined && value !== null && value !== 0 && value !== 1 && <OtherValue value={value} />}
    </div>
  );
}

export function SelfSwitchForm({ p, set }: FormProps) {
  const { t } = useTranslation();
  const channel = or(p[0], "A");
  return (
    <div className="space-y-3">
      <ButtonChoice
        label={t("commandEdit.selfSwitchChannel")}
        value={channel}
        options={["A", "B", "C", "D"].map((c) => ({ value: c, label: c }))}
        onChange={(c) => set([0, c])}
      />
      {!["A", "B", "C", "D"].includes(channel as string) && <OtherValue value={channel} />}
      <StateChoice label={t("commandEdit.operationState")} value={p[1]} onChange={(state) => set([1, state])} />
    </div>
  );
}

function idOr(value: unknown, fallback: number): number {
  const id = or(value, fallback);
  return typeof id === "number" ? id : fallback;
}

// A range of switches runs from its start up to its end: choosing one end moves the other when it
// would cross it (an end below the start makes an empty range, and nothing happens in the game).
export function SwitchesForm({ p, set, context }: FormProps) {
  const { t } = useTranslation();
  const start = idOr(p[0], 1);
  return (
    <div className="space-y-3">
      <IdField
        label={t("commandEdit.startSwitch")}
        type="switch"
        value={p[0]}
        fallback={1}
        context={context}
        onChange={(id) => (idOr(p[1], 1) < id ? set([0, id], [1, id]) : set([0, id]))}
      />
      <IdField
        label={t("commandEdit.endSwitch")}
        type="switch"
        value={or(p[1], p[0])}
        fallback={1}
        context={context}
        onChange={(id) => (id < start ? set([0, id], [1, id]) : set([1, id]))}
      />
      <StateChoice label={t("commandEdit.state")} value={p[2]} onChange={(state) => set([2, state])} />
    </div>
  );
}

// Operands other than a constant or a variable (a random range, game data, a script) are shown
// as the parameters they are; only a constant or a variable operand writes p4 through its field.
export function VariablesForm({ p, set, context }: FormProps) {
  const { t } = useTranslation();
  const operand = orElse(p[3], 0);
  const operations = ["opSet", "opAdd", "opSub", "opMul", "opDiv", "opMod"];
  const rest = Array.from({ length: Math.max(p.length - 4, 1) }, (_, j) => j + 4);
  return (
    <div className="space-y-3">
      <IdField
        label={t("commandEdit.targetVariable")}
        type="variable"
        value={p[0]}
        fallback={1}
        context={context}
        onChange={(id) => set([0, id], [1, id])}
      />
      <ChoiceField
        label={t("commandEdit.operation")}
        value={orElse(p[2], 0)}
        options={operations.map((key, value) => ({ value, label: t(`commandEdit.${key}`) }))}
        onChange={(value) => set([2, value])}
      />
      <ChoiceField
        label={t("commandEdit.operand")}
        value={operand}
        options={[
          { value: 0, label: t("commandEdit.constant") },
          { value: 1, label: t("commandEdit.variable") },
        ]}
        onChange={(value) => set([3, value])}
      />
      {operand === 1 && (
        <IdField
          label={t("commandEdit.sourceVariable")}
          type="variable"
          value={p[4]}
          fallback={1}
          context={context}
          onChange={(id) => set([4, id])}
        />
      )}
      {operand === 0 && (
        <NumberField
          label={t("commandEdit.constantValue")}
          value={orElse(p[4], 0)}
          onText={(text) => set([4, integerOr(text, 0)])}
        />
      )}
      {operand !== 0 &&
        operand !== 1 &&
        rest.map((k) => (
          <ParameterField
            key={`${String(operand)}-${k}`}
            label={`[${k}]:`}
            value={p[k]}
            onValue={(value) => set([k, value])}
          />
        ))}
    </div>
  );
}
