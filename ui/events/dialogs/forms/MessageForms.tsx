// Text lines, Show Text's window settings and scripts.
import { useTranslation } from "react-i18next";
import { AssetField } from "../../../foundation/assets";
import { ChoiceField, NumberField, OtherValue } from "../../fields/FormFields";
import { clamp, fieldText, integerOr, orElse } from "../../fields/formValues";
import type { FormProps } from "./formParts";
import { TextAreaField } from "./formParts";

function asText(value: unknown): string {
  return typeof value === "string" ? value : fieldText(value);
}

export function TextLineForm({ p, set }: FormProps) {
  const { t } = useTranslation();
  return (
    <div className="space-y-2">
      <TextAreaField
        label={t("commandEdit.textLineContent")}
        rows={3}
        value={asText(p[0])}
        placeholder={t("commandEdit.dialoguePlaceholder")}
        onChange={(text) => set([0, text])}
      />
      <p className="text-[10px] text-slate-500">{t("commandEdit.usefulCodesHint")}</p>
    </div>
  );
}

export function ScriptForm({ p, set }: FormProps) {
  const { t } = useTranslation();
  return (
    <TextAreaField
      label={t("commandEdit.scriptContent")}
      rows={6}
      mono
      value={asText(p[0])}
      placeholder={t("commandEdit.scriptPlaceholder")}
      onChange={(text) => set([0, text])}
    />
  );
}

export function ShowTextForm({ p, set, context }: FormProps) {
  const { t } = useTranslation();
  const face = typeof p[0] === "string" ? p[0] : "";
  const index = orElse(p[1], 0);
  return (
    <div className="grid grid-cols-2 gap-3">
      {p[0] !== undefined && p[0] !== null && typeof p[0] !== "string" && <OtherValue value={p[0]} />}
      <AssetField
        className="col-span-2"
        label={t("commandEdit.faceGraphicName")}
        assetType="face"
        projectPath={context?.projectPath}
        engineType={context?.engineType}
        value={face}
        characterIndex={typeof index === "number" ? index : 0}
        onChange={(name, extra) => {
          if ("characterIndex" in extra) set([0, name], [1, extra.characterIndex]);
          else set([0, name]);
        }}
      />
      <NumberField
        label={t("commandEdit.faceIndex")}
        min={0}
        max={7}
        value={index}
        onText={(text) => set([1, clamp(integerOr(text, 0), 0, 7)])}
      />
      <ChoiceField
        label={t("commandEdit.background")}
        value={orElse(p[2], 0)}
        options={[
          { value: 0, label: t("commandEdit.bgNormal") },
          { value: 1, label: t("commandEdit.bgDim") },
          { value: 2, label: t("commandEdit.bgTransparent") },
        ]}
        onChange={(value) => set([2, value])}
      />
      <ChoiceField
        label={t("commandEdit.position")}
        value={orElse(p[3], 2)}
        options={[
          { value: 0, label: t("commandEdit.posTop") },
          { value: 1, label: t("commandEdit.posMiddle") },
          { value: 2, label: t("commandEdit.posBottom") },
        ]}
        onChange={(value) => set([3, value])}
      />
    </div>
  );
}
