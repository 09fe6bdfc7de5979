// A type form drawn from its table of sections and fields: only the fields the engine stores (or
// the item holds), and only the sections left with any.
import { useTranslation } from "react-i18next";
import { FieldView } from "../fields/FieldView";
import { FormSection } from "../fields/FormSection";
import type { SectionSpec } from "../model/fieldSpecs";
import { shownSections } from "../model/formFields";
import type { TypeFormProps } from "./formContract";
import type { DatabaseTab } from "../model/databaseTabs";

interface SectionsFormProps {
  tab: DatabaseTab;
  sections: readonly SectionSpec[];
  form: TypeFormProps;
}

export function SectionsForm({ tab, sections, form }: SectionsFormProps) {
  const { t } = useTranslation();
  return (
    <div className="flex flex-col gap-4">
      {shownSections(sections, tab, form.engineType, form.item).map(({ section, fields }, index) => (
        <FormSection key={`${section.title}-${index}`} title={t(section.title)}>
          {fields.map(({ field, place }) => (
            // The tables are fixed, so a field's place in its table names it.
            <FieldView key={section.fields.indexOf(field)} field={field} place={place} form={form} />
          ))}
        </FormSection>
      ))}
    </div>
  );
}
