// One plain value that no form field handles, named by its key, with a control of its kind.
import { TextInput, Toggle } from "../../foundation/controls";
import type { OtherValue } from "../model/formKeys";
import { BinaryField } from "./BinaryField";
import { NumberField } from "./NumberField";

interface OtherPropertyFieldProps {
  name: string;
  value: OtherValue;
  binary?: boolean;
  testId: string;
  onChange: (value: OtherValue) => void;
}

export function OtherPropertyField({ name, value, binary = false, testId, onChange }: OtherPropertyFieldProps) {
  const label = name.replaceAll("_", " ");
  if (binary) return <BinaryField label={label} testId={testId} />;
  if (typeof value === "boolean") return <Toggle title={label} checked={value} onChange={onChange} />;
  if (typeof value === "number") {
    return <NumberField label={label} value={value} fallback={0} onValue={onChange} testId={testId} />;
  }
  return (
    <TextInput label={label} value={value} onChange={(event) => onChange(event.target.value)} data-testid={testId} />
  );
}
