// One field of a form table, drawn with the shared controls over one key of the item.
import { useTranslation } from "react-i18next";
import { AssetField, isSingleCharacterSheet } from "../../foundation/assets";
import { Select, TextInput, Toggle } from "../../foundation/controls";
import { engineSide, fieldPlace, onSide, type AcePlace, type FieldSpec } from "../model/fieldSpecs";
import { patchAt, valueAt } from "../model/formFields";
import { parseIntOr } from "../model/numbers";
import type { TypeFormProps } from "../forms/formContract";
import { BinaryField } from "./BinaryField";
import { NumberField } from "./NumberField";
import { shownChoice, shownText } from "./fieldValues";

interface FieldViewProps {
  field: FieldSpec;
  /** Where the field stands in the item; by default its place on the form's engine. */
  place?: AcePlace;
  form: TypeFormProps;
}

export function FieldView({ field, form, ...props }: FieldViewProps) {
  const { t } = useTranslation();
  const { item, engineType } = form;
  const place = props.place ?? fieldPlace(field, engineType);
  if (place === null) return null;
  const side = engineSide(engineType);
  const key = place.key;
  const label = t(onSide(field.label, side));
  const value = valueAt(item, place);
  const def = place.def ?? ("def" in field ? field.def : 0);
  const testId = place.index === undefined ? `field-${key}` : `field-${key}-${place.index}`;
  const write = (next: unknown) => form.onPatch(patchAt(item, place, next));
  const characterName = shownText(item.character_name);
  if (field.kind === "characterIndex" && isSingleCharacterSheet(characterName, engineType)) return null;
  if (form.binaryKeys.has(key)) return <BinaryField label={label} testId={testId} />;

  // A number field over a stored true or false (VX keeps some bonuses as flags): a number
  // written there would read as true whatever it is, so the flag stays a flag.
  if (field.kind === "number" && typeof value === "boolean") {
    return <Toggle title={label} checked={value} onChange={(next) => write(next)} />;
  }

  switch (field.kind) {
    case "number":
    case "characterIndex":
      return (
        <NumberField
          label={label}
          value={value}
          fallback={def}
          min={field.min}
          max={field.max}
          unit={field.kind === "number" ? field.unit : undefined}
          onValue={(next) => write(next)}
          testId={testId}
        />
      );
    case "toggle":
      return <Toggle title={label} checked={Boolean(value)} onChange={(next) => write(next)} />;
    case "select":
      return (
        <Select
          label={label}
          value={shownChoice(value, def)}
          options={field.options(engineType, form.typeNames).map((option) => ({
            value: option.value,
            label: "text" in option ? option.text : t(option.label),
          }))}
          unknownValueLabel={(stored) => t("database.otherValue", { value: stored })}
          onChange={(event) => write(parseIntOr(event.target.value, def))}
          data-testid={testId}
        />
      );
    case "text":
      return (
        <TextInput
          label={label}
          value={shownText(value)}
          placeholder={field.placeholder ? t(field.placeholder) : undefined}
          onChange={(event) => write(event.target.value)}
          data-testid={testId}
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
          onChange={(name) => write(name)}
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
            else form.onChange("character_name", name);
          }}
        />
      );
  }
}
