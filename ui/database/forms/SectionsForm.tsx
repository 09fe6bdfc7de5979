// A type form drawn from its table of sections and fields.
import { useTranslation } from "react-i18next";
import { FieldView } from "../fields/FieldView";
import { FormSection } from "../fields/FormSection";
import { engineSide, type SectionSpec } from "../model/fieldSpecs";
import type { TypeFormProps } from "./formContract";

export function SectionsForm({ sections, form }: { sections: readonly SectionSpec[]; form: TypeFormProps }) {
  const { t } = useTranslation();
  const side = engineSide(form.engineType);
  return (
    <div className="flex flex-col gap-4">
      {sections
        .filter((section) => !section.side || section.side === side)
        .map((section, index) => (
          <FormSection key={`${section.title}-${index}`} title={t(section.title)}>
            {section.fields.map((field, fieldIndex) => (
              // The tables are fixed, so a field's place names it.
              <FieldView key={fieldIndex} field={field} form={form} />
            ))}
          </FormSection>
        ))}
    </div>
  );
}
