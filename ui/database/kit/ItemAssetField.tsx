// An asset field over one key of a database item; a key stored as binary text stays read-only.
import { AssetField, type AssetType } from "../../foundation/assets";
import { BinaryField } from "../fields/BinaryField";
import { shownText } from "../fields/fieldValues";
import type { TypeFormProps } from "../forms/formContract";

export interface ItemAssetFieldProps {
  form: TypeFormProps;
  itemKey: string;
  label: string;
  assetType: AssetType;
}

export function ItemAssetField({ form, itemKey, label, assetType }: ItemAssetFieldProps) {
  if (form.binaryKeys.has(itemKey)) return <BinaryField label={label} testId={`field-${itemKey}`} />;
  return (
    <AssetField
      label={label}
      value={shownText(form.item[itemKey])}
      assetType={assetType}
      projectPath={form.projectPath}
      engineType={form.engineType}
      onChange={(name) => form.onChange(itemKey, name)}
    />
  );
}
