// The Tilesets tab's form. XP: the tileset image, battle background, seven autotiles, panorama and
// fog. VX and VX Ace: the mode and the nine sheet slots. The passage tables are never touched.
import { useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { AssetField } from "../../../foundation/assets";
import { Select } from "../../../foundation/controls";
import { FieldView } from "../../fields/FieldView";
import { FormSection } from "../../fields/FormSection";
import { shownText } from "../../fields/fieldValues";
import { ItemAssetField } from "../../kit/ItemAssetField";
import { engineSide, num, select } from "../../model/fieldSpecs";
import { parseIntOr } from "../../model/numbers";
import type { TypeFormProps } from "../formContract";
import { TILESET_SHEET_SLOTS, XP_AUTOTILE_COUNT, namesOf, withName } from "./tilesetModel";
import { useSheetChoices } from "./useSheetChoices";

const BLENDS = ["blendNormal", "blendAdditive", "blendSubtractive"].map((label, value) => ({
  value,
  label: `database.${label}`,
}));
const XP_VIEW_FIELDS = [
  num("panorama_hue", "panoramaHue", 0, 360, 0, { unit: "°" }),
  num("fog_hue", "fogHue", 0, 360, 0, { unit: "°" }),
  num("fog_opacity", "fogOpacity", 0, 255, 0),
  select("fog_blend_type", "fogBlendType", () => BLENDS, 0),
  num("fog_zoom", "fogZoom", 100, 800, 100, { unit: "%" }),
  num("fog_sx", "fogSx", -256, 256, 0),
  num("fog_sy", "fogSy", -256, 256, 0),
];

export function TilesetForm(form: TypeFormProps) {
  return engineSide(form.engineType) === "xp" ? <XpTilesetForm form={form} /> : <VxTilesetForm form={form} />;
}

function XpTilesetForm({ form }: { form: TypeFormProps }) {
  const { t } = useTranslation();
  const names = namesOf(form.item.autotile_names, XP_AUTOTILE_COUNT);
  const [panoramaHue, fogHue, ...fog] = XP_VIEW_FIELDS;
  return (
    <div className="flex flex-col gap-4">
      <FormSection title={t("database.tilesetGraphic")}>
        <ItemAssetField form={form} itemKey="tileset_name" label={t("database.tilesetGraphic")} assetType="tileset" />
        <ItemAssetField form={form} itemKey="battleback_name" label={t("database.battleback")} assetType="battleback" />
      </FormSection>
      <FormSection title={t("database.autotiles")} testId="tileset-autotiles">
        {Array.from({ length: XP_AUTOTILE_COUNT }, (_, k) => (
          <AssetField
            key={k}
            label={t("database.autotileSlot", { slot: k + 1 })}
            value={shownText(names[k])}
            assetType="autotile"
            projectPath={form.projectPath}
            engineType={form.engineType}
            onChange={(name) =>
              form.onChange("autotile_names", withName(form.item.autotile_names, XP_AUTOTILE_COUNT, k, name))
            }
          />
        ))}
      </FormSection>
      <FormSection title={`${t("database.panorama")} & ${t("database.fog")}`}>
        <ItemAssetField form={form} itemKey="panorama_name" label={t("database.panorama")} assetType="panorama" />
        <FieldView field={panoramaHue} form={form} />
        <ItemAssetField form={form} itemKey="fog_name" label={t("database.fog")} assetType="fog" />
        <FieldView field={fogHue} form={form} />
        {fog.map((field, index) => (
          <FieldView key={index} field={field} form={form} />
        ))}
      </FormSection>
    </div>
  );
}

function VxTilesetForm({ form }: { form: TypeFormProps }) {
  const { t } = useTranslation();
  const { item } = form;
  const choices = useSheetChoices(true, form.projectPath, item);
  const names = namesOf(item.tileset_names, TILESET_SHEET_SLOTS.length);
  // A project holds thousands of sheets: only the drop-down in use lists them all.
  const [active, setActive] = useState<number | null>(null);
  const noneLabel = t("tilesetEditor.sheetNone");
  const none = useMemo(() => ({ value: "", label: noneLabel }), [noneLabel]);
  const options = useMemo(() => [none, ...choices.map((name) => ({ value: name, label: name }))], [choices, none]);
  return (
    <div className="flex flex-col gap-4">
      <FormSection title={t("tilesetEditor.generalSettings")}>
        <Select
          label={t("tilesetEditor.modeLabel")}
          description={t("tilesetEditor.modeDesc")}
          value={String(parseIntOr(item.mode, 1))}
          options={[
            { value: 0, label: t("tilesetEditor.modeField") },
            { value: 1, label: t("tilesetEditor.modeArea") },
          ]}
          unknownValueLabel={(value) => t("database.otherValue", { value })}
          onChange={(event) => form.onChange("mode", parseIntOr(event.target.value, 1))}
          data-testid="field-mode"
        />
      </FormSection>
      <FormSection title={t("tilesetEditor.graphicsSection")} testId="tileset-sheets">
        <p className="text-xs text-slate-500 md:col-span-2" data-choices={choices.length}>
          {t("tilesetEditor.graphicsDesc")}
        </p>
        {TILESET_SHEET_SLOTS.map((slot, index) => (
          <div key={slot.key} className="flex items-start gap-3 md:col-span-2">
            <span className="mt-6 w-7 shrink-0 rounded bg-amber-500/10 py-0.5 text-center font-mono text-[11px] font-bold text-amber-600">
              {slot.key}
            </span>
            <Select
              className="min-w-0 flex-1"
              label={t(slot.label)}
              description={t(slot.hint)}
              inputSize="sm"
              value={shownText(names[index])}
              options={active === index ? options : [none]}
              onFocus={() => setActive(index)}
              onBlur={() => setActive((shown) => (shown === index ? null : shown))}
              unknownValueLabel={(value) => value}
              onChange={(event) =>
                form.onChange(
                  "tileset_names",
                  withName(item.tileset_names, TILESET_SHEET_SLOTS.length, index, event.target.value),
                )
              }
              data-testid={`tileset-sheet-${slot.key}`}
            />
          </div>
        ))}
      </FormSection>
    </div>
  );
}
