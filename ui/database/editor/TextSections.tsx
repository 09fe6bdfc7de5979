// The description and note areas, and the note that explains a read-only item.
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { TriangleAlert } from "lucide-react";
import { fieldClass } from "../../foundation/controls/fieldStyles";
import { BinaryField } from "../fields/BinaryField";
import { shownText } from "../fields/fieldValues";
import type { ItemLock } from "../model/itemList";

interface TextAreaSectionProps {
  title: ReactNode;
  subtitle?: ReactNode;
  value: unknown;
  rows: number;
  placeholder: string;
  binary: boolean;
  testId: string;
  onText: (text: string) => void;
}

function TextAreaSection({ title, subtitle, value, rows, placeholder, binary, testId, onText }: TextAreaSectionProps) {
  return (
    <section className="flex flex-col gap-1">
      <h3 className="text-xs font-semibold text-slate-700 dark:text-slate-200">{title}</h3>
      {subtitle && <p className="text-[10px] text-slate-500 dark:text-slate-400">{subtitle}</p>}
      {binary ? (
        <BinaryField testId={testId} />
      ) : (
        <textarea
          value={shownText(value)}
          rows={rows}
          placeholder={placeholder}
          onChange={(event) => onText(event.target.value)}
          data-testid={testId}
          spellCheck={false}
          className={fieldClass("md", "h-auto py-2 leading-relaxed")}
        />
      )}
    </section>
  );
}

/** An item's text field: the stored value, whether it is stored as binary text, the edit. */
type ItemTextProps = Pick<TextAreaSectionProps, "value" | "binary" | "onText">;

export function DescriptionSection({ value, binary, onText }: ItemTextProps) {
  const { t } = useTranslation();
  return (
    <TextAreaSection
      title={t("database.inGameDescription")}
      value={value}
      rows={2}
      binary={binary}
      onText={onText}
      placeholder={t("database.descriptionPlaceholder")}
      testId="database-description"
    />
  );
}

export function NoteSection({ value, binary, onText }: ItemTextProps) {
  const { t } = useTranslation();
  return (
    <TextAreaSection
      title={t("database.notesLocalization")}
      subtitle={t("database.notesSubtitle")}
      value={value}
      rows={4}
      binary={binary}
      onText={onText}
      placeholder={t("database.notesPlaceholder")}
      testId="database-note"
    />
  );
}

export function LockNote({ lock, id }: { lock: ItemLock; id: unknown }) {
  const { t } = useTranslation();
  return (
    <div
      role="note"
      data-testid="database-lock-note"
      className="flex items-start gap-2 rounded-lg border border-amber-500/30 bg-amber-500/10 px-3 py-2 text-xs text-amber-700 dark:text-amber-300"
    >
      <TriangleAlert aria-hidden="true" className="mt-0.5 size-4 shrink-0" />
      <span>{lock === "noId" ? t("database.noIdNote") : t("database.duplicateIdNote", { id: String(id) })}</span>
    </div>
  );
}
