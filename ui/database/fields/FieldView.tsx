// One field of a form table, drawn with the shared controls over one key of the item.
import { useTranslation } from "react-i18next";
import { AssetField, Select, TextInput, Toggle, isSingleCharacterSheet } from "../../foundation";
import { engineSide, fieldKey, onSide, type FieldSpec } from "../model/fieldSpecs";
import { parseIntOr } from "../model/numbers";
import type { TypeFormProps } from "../forms/formContract";
import { BinaryField } from "./BinaryField";
import { NumberField } from "./NumberField";
import { shownChoice, shownText } from "./fieldValues";

export function FieldView({ field, form }: { field: FieldSpec; form: TypeFormProps }) {
  const { t } = useTranslation();
  const { item, engineType, onChange } = form;
  const side = engineSide(engineType);
  if (field.side && field.side !== side) return null;
  const key = fieldKey(field, side);
  const label = t(onSide(field.label, side));
  const value = item[key];
  const characterName = shownText(item.character_name);
  if (field.kind === "characterIndex" && isSingleCharacterSheet(characterName, engineType)) return null;
  if (form.binaryKeys.has(key)) return <BinaryField label={label} testId={`field-${key}`} />;

  // A number field over a stored true or false (VX keeps some bonuses as flags): a number
  // written there would read as true whatever it is, so the flag stays a flag.
  if (field.kind === "number" && typeof value === "boolean") {
    return <Toggle title={label} checked={value} onChange={(next) => onChange(key, next)} />;
  }

  switch (field.kind) {
    case "number":
    case "characterIndex":
      return (
        <NumberField
          label={label}
          value={value}
          fallback={field.def}
          min={field.min}
          max={field.max}
          unit={field.kind === "number" ? field.unit : undefined}
          onValue={(next) => onChange(key, next)}
          testId={`field-${key}`}
        />
      );
    case "toggle":
      return <Toggle title={label} checked={Boolean(value)} onChange={(next) => onChange(key, next)} />;
    case "select":
      return (
        <Select
          label={label}
          value={shownChoice(value, field.def)}
          options={field.options(engineType).map((option) => ({ value: option.value, label: t(option.label) }))}
          unknownValueLabel={(stored) => t("database.otherValue", { value: stored })}
          onChange={(event) => onChange(key, parseIntOr(event.target.value, field.def))}
          data-testid={`field-${key}`}
        />
      );
    case "text":
      return (
        <TextInput
          label={label}
          value={shownText(value)}
          placeholder={field.placeholder ? t(field.placeholder) : undefined}
          onChange={(event) => onChange(key, event.target.value)}
          data-testid={`field-${key}`}
        />
      );
    case "asset":
      return (
        <AssetField
          label={label}
          value={shownText(value)}
          assetType={field.assetType}
          projectPath={form.projectPath}
          engineType={engineType}
          onChange={(name) => onChange(key, name)}
        />
      );
    case "character":
      return (
        <AssetField
          label={label}
          value={characterName}
          characterIndex={parseIntOr(item.character_index, 0)}
          assetType="character"
          projectPath={form.projectPath}
          engineType={engineType}
          onChange={(name, extra) => {
            // VX sheets hold eight characters: the pick names one of them.
            if (side === "vx" && "characterIndex" in extra)
              form.onPatch({ character_name: name, character_index: extra.characterIndex });
            else onChange("character_name", name);
          }}
        />
      );
  }
}
