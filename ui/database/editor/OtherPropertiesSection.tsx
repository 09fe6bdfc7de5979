// The item's plain fields that no form handles, each with a control of its value's kind.
import { useTranslation } from "react-i18next";
import { TextInput, Toggle, type EngineType, type PlainRecord } from "../../foundation";
import { BinaryField } from "../fields/BinaryField";
import { FormSection } from "../fields/FormSection";
import { NumberField } from "../fields/NumberField";
import { editedKeys } from "../model/formFields";
import { otherPropertyEntries } from "../model/formKeys";
import { tableSections } from "../model/formTables";
import type { DatabaseTab } from "../model/databaseTabs";

interface OtherPropertiesProps {
  type: DatabaseTab;
  engineType: EngineType;
  item: PlainRecord;
  binaryKeys: ReadonlySet<string>;
  onChange: (key: string, value: unknown) => void;
}

export function OtherPropertiesSection({ type, engineType, item, binaryKeys, onChange }: OtherPropertiesProps) {
  const { t } = useTranslation();
  const entries = otherPropertyEntries(item, type, editedKeys(tableSections(type), type, engineType, item));
  if (entries.length === 0) return null;
  return (
    <FormSection
      testId="other-properties"
      title={
        <>
          {t("database.otherProperties")}
          <span className="ml-2 font-normal tracking-normal text-slate-500 normal-case">
            {t("database.otherPropertiesSubtitle")}
          </span>
        </>
      }
    >
      {entries.map(([key, value]) => {
        const label = key.replaceAll("_", " ");
        if (binaryKeys.has(key)) return <BinaryField key={key} label={label} testId={`other-${key}`} />;
        if (typeof value === "boolean")
          return <Toggle key={key} title={label} checked={value} onChange={(next) => onChange(key, next)} />;
        if (typeof value === "number") {
          return (
            <NumberField
              key={key}
              label={label}
              value={value}
              fallback={0}
              onValue={(next) => onChange(key, next)}
              testId={`other-${key}`}
            />
          );
        }
        return (
          <TextInput
            key={key}
            label={label}
            value={value}
            onChange={(event) => onChange(key, event.target.value)}
            data-testid={`other-${key}`}
          />
        );
      })}
    </FormSection>
  );
}
