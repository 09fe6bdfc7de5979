// The item's plain fields that no form handles, each with a control of its value's kind.
import { useTranslation } from "react-i18next";
import type { EngineType, PlainRecord } from "../../foundation/model";
import { FormSection } from "../fields/FormSection";
import { OtherPropertyField } from "../fields/OtherPropertyField";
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
      {entries.map(([key, value]) => (
        <OtherPropertyField
          key={key}
          name={key}
          value={value}
          binary={binaryKeys.has(key)}
          testId={`other-${key}`}
          onChange={(next) => onChange(key, next)}
        />
      ))}
    </FormSection>
  );
}
