// Show Picture: number, graphic, origin, position (directly, with the placement preview, or by
// variables), scale, opacity and blend type.
import { useTranslation } from "react-i18next";
import { AssetField } from "../../../foundation/assets";
import { ChoiceField, IdField, NumberField } from "../../fields/FormFields";
import { clamp, integerOr, numberOr, orElse } from "../../fields/formValues";
import { getScreenSize } from "../commandDialogModel";
import { PicturePlacementPreview } from "../PicturePlacementPreview";
import { ButtonChoice, type FormProps } from "./formParts";

export function PictureForm({ p, set, context, engineType }: FormProps) {
  const { t } = useTranslation();
  const name = typeof p[1] === "string" ? p[1] : "";
  const origin = orElse(p[2], 0);
  const designation = orElse(p[3], 0);
  const screen = getScreenSize(engineType);
  const percent = (k: number, label: string) => (
    <NumberField
      label={label}
      min={1}
      max={500}
      value={orElse(p[k], 100)}
      onText={(text) => set([k, clamp(integerOr(text, 100), 1, 500)])}
    />
  );
  return (
    <div className="grid grid-cols-2 gap-3">
      <NumberField
        label={t("commandEdit.pictureId")}
        min={1}
        max={100}
        value={orElse(p[0], 1)}
        onText={(text) => set([0, clamp(integerOr(text, 1), 1, 100)])}
      />
      <AssetField
        label={t("commandEdit.pictureImage")}
        assetType="picture"
        projectPath={context?.projectPath}
        value={name}
        onChange={(chosen) => set([1, chosen])}
      />
      <ChoiceField
        label={t("commandEdit.pictureOrigin")}
        value={origin}
        options={[
          { value: 0, label: t("commandEdit.originUpperLeft") },
          { value: 1, label: t("commandEdit.originCenter") },
        ]}
        onChange={(value) => set([2, value])}
      />
      <ButtonChoice
        label={t("commandEdit.posDesignation")}
        value={designation}
        options={[
          { value: 0, label: t("commandEdit.posDirect") },
          { value: 1, label: t("commandEdit.posVariables") },
        ]}
        onChange={(value) => set([3, value])}
      />
      {designation === 1 ? (
        <>
          <IdField
            label={t("commandEdit.varX")}
            type="variable"
            value={p[4]}
            fallback={1}
            context={context}
            onChange={(id) => set([4, id])}
          />
          <IdField
            label={t("commandEdit.varY")}
            type="variable"
            value={p[5]}
            fallback={2}
            context={context}
            onChange={(id) => set([5, id])}
          />
        </>
      ) : (
        <>
          <div className="col-span-2">
            <PicturePlacementPreview
              projectPath={context?.projectPath}
              pictureName={name}
              x={numberOr(p[4], 0)}
              y={numberOr(p[5], 0)}
              origin={numberOr(origin, 0)}
              scaleX={numberOr(p[6], 100)}
              scaleY={numberOr(p[7], 100)}
              opacity={numberOr(p[8], 255)}
              blendMode={numberOr(p[9], 0)}
              screenWidth={screen.width}
              screenHeight={screen.height}
              onChangePos={(x, y) => set([4, x], [5, y])}
            />
          </div>
          <NumberField
            label={t("commandEdit.coordX")}
            value={orElse(p[4], 0)}
            onText={(text) => set([4, integerOr(text, 0)])}
          />
          <NumberField
            label={t("commandEdit.coordY")}
            value={orElse(p[5], 0)}
            onText={(text) => set([5, integerOr(text, 0)])}
          />
        </>
      )}
      {percent(6, t("commandEdit.scaleX"))}
      {percent(7, t("commandEdit.scaleY"))}
      <NumberField
        label={t("commandEdit.opacity")}
        min={0}
        max={255}
        value={orElse(p[8], 255)}
        onText={(text) => set([8, clamp(integerOr(text, 0), 0, 255)])}
      />
      <ChoiceField
        label={t("commandEdit.blendMode")}
        value={orElse(p[9], 0)}
        options={[
          { value: 0, label: t("commandEdit.blendNormal") },
          { value: 1, label: t("commandEdit.blendAdditive") },
          { value: 2, label: t("commandEdit.blendMultiply") },
        ]}
        onChange={(value) => set([9, value])}
      />
    </div>
  );
}
