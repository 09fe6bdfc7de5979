// The sections of the Terms screen: named fields (XP's words, VX's terms) and VX Ace's lists.
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { TextInput } from "../../foundation/controls";
import { FormSection } from "../fields/FormSection";
import { AddButton, RemoveButton } from "../kit/buttons";
import { ETYPE_PLACEHOLDERS, FIXED_ETYPES, type ListSection, type NamedSection } from "./termsModel";

export interface CurrencyProps {
  value: string;
  onText: (text: string) => void;
}

function CurrencyField({ value, onText }: CurrencyProps) {
  const { t } = useTranslation();
  return (
    <TextInput
      label={t("terms.currencyUnit")}
      placeholder={t("systemSettings.currencyPlaceholder")}
      value={value}
      onChange={(event) => onText(event.target.value)}
      data-testid="terms-currency"
    />
  );
}

function Group({ title, children }: { title?: string; children: ReactNode }) {
  const { t } = useTranslation();
  return (
    <>
      {title && <h4 className="text-[11px] font-bold text-slate-500 md:col-span-2">{t(title)}</h4>}
      {children}
    </>
  );
}

/** One text field of a section: where it reads and writes is the caller's. */
interface TermField {
  id: string | number;
  label: string;
  placeholder: string;
  testId: string;
}

function TermSectionView({
  title,
  groups,
  value,
  onText,
  currency,
}: {
  title: string;
  groups: { title?: string; fields: TermField[] }[];
  value: (id: TermField["id"]) => string;
  onText: (id: TermField["id"], text: string) => void;
  currency?: CurrencyProps;
}) {
  const { t } = useTranslation();
  return (
    <FormSection title={t(title)}>
      {groups.map((group, index) => (
        <Group key={index} title={group.title}>
          {group.fields.map((field) => (
            <TextInput
              key={field.id}
              label={t(field.label)}
              placeholder={t(field.placeholder)}
              value={value(field.id)}
              onChange={(event) => onText(field.id, event.target.value)}
              data-testid={field.testId}
            />
          ))}
        </Group>
      ))}
      {currency && <CurrencyField {...currency} />}
    </FormSection>
  );
}

export function NamedSectionView({
  section,
  value,
  onText,
  currency,
}: {
  section: NamedSection;
  value: (key: string) => string;
  onText: (key: string, text: string) => void;
  currency?: CurrencyProps;
}) {
  const groups = section.groups.map((group) => ({
    title: group.title,
    fields: group.fields.map((field) => ({
      id: field.key,
      label: field.label,
      placeholder: field.placeholder,
      testId: `term-${field.key}`,
    })),
  }));
  return (
    <TermSectionView
      title={section.title}
      groups={groups}
      value={(id) => value(String(id))}
      onText={(id, text) => onText(String(id), text)}
      currency={section.currency ? currency : undefined}
    />
  );
}

export function ListSectionView({
  section,
  entries,
  onText,
  currency,
}: {
  section: ListSection;
  entries: readonly string[];
  onText: (position: number, text: string) => void;
  currency?: CurrencyProps;
}) {
  const groups = section.groups.map((group) => ({
    title: group.title,
    fields: group.fields.map((field) => ({
      id: field.position,
      label: field.label,
      placeholder: field.label,
      testId: `term-${section.list}-${field.position}`,
    })),
  }));
  return (
    <TermSectionView
      title={section.title}
      groups={groups}
      value={(id) => entries[Number(id)] ?? ""}
      onText={(id, text) => onText(Number(id), text)}
      currency={section.currency ? currency : undefined}
    />
  );
}

export function EquipmentTypesSection({
  entries,
  onText,
  onAdd,
  onRemove,
}: {
  entries: readonly string[];
  onText: (position: number, text: string) => void;
  onAdd: () => void;
  onRemove: (position: number) => void;
}) {
  const { t } = useTranslation();
  return (
    <FormSection title={t("terms.equipmentTypes")} testId="terms-etypes">
      {entries.map((text, position) => (
        <div key={position} className="flex items-end gap-2">
          <TextInput
            className="min-w-0 flex-1"
            label={`#${position}`}
            value={text}
            placeholder={
              position < FIXED_ETYPES ? t(ETYPE_PLACEHOLDERS[position]) : t("terms.slot", { index: position })
            }
            onChange={(event) => onText(position, event.target.value)}
            data-testid={`term-etypes-${position}`}
          />
          {position >= FIXED_ETYPES && (
            <RemoveButton title={t("terms.removeEquipmentType")} onClick={() => onRemove(position)} />
          )}
        </div>
      ))}
      <div className="md:col-span-2">
        <AddButton onClick={onAdd} testId="terms-add-etype">
          {t("terms.addEquipmentType")}
        </AddButton>
      </div>
    </FormSection>
  );
}
