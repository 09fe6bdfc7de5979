// A field over a value stored as binary text: it cannot be shown or edited as text, so it shows a
// fixed marker and takes no input.
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { TextInput } from "../../foundation/controls";

export function BinaryField({ label, testId }: { label?: ReactNode; testId?: string }) {
  const { t } = useTranslation();
  return (
    <TextInput
      label={label}
      value={t("database.binaryValue")}
      title={t("database.binaryValueHint")}
      readOnly
      disabled
      data-testid={testId}
      data-binary="true"
      className="italic"
    />
  );
}
