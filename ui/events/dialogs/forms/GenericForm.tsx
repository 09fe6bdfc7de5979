// Every code without a form of its own: one field per parameter, each in the parameter's kind.
import { useRef, useState } from "react";
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import { X } from "lucide-react";
import { NumberInput, Select, TextInput } from "../../../foundation/controls";
import { LABEL_CLASS } from "../../fields/FormFields";
import { withParameter } from "../../fields/formValues";
import {
  PARAMETER_VALUE_KINDS,
  kindOfValue,
  parameterText,
  readParameter,
  type ParameterValueKind,
} from "../genericParameters";
import { useValidity, type FormProps } from "./formParts";

const KIND_KEYS: Record<ParameterValueKind, string> = {
  text: "commandEdit.kindText",
  number: "commandEdit.kindNumber",
  boolean: "commandEdit.kindBoolean",
  list: "commandEdit.kindList",
  mapping: "commandEdit.kindMapping",
  null: "commandEdit.kindEmpty",
};

export interface ParameterFieldProps {
  label: ReactNode;
  value: unknown;
  onValue: (value: unknown) => void;
  /** The kind may be chosen (a new parameter, or one that holds nothing yet). */
  choosableKind?: boolean;
  onRemove?: () => void;
}

/** One parameter edited in its kind; what cannot be stored is refused with a message. */
export function ParameterField({ label, value, onValue, choosableKind = false, onRemove }: ParameterFieldProps) {
  const { t } = useTranslation();
  const [kind, setKind] = useState<ParameterValueKind>(() => kindOfValue(value));
  const [text, setText] = useState(() => parameterText(value, kind));
  const read = readParameter(kind, text);
  useValidity(read.ok);

  const type = (next: string) => {
    setText(next);
    const result = readParameter(kind, next);
    if (result.ok) onValue(result.value);
  };
  const changeKind = (next: ParameterValueKind) => {
    const start = parameterText(value, next);
    setKind(next);
    setText(start);
    const result = readParameter(next, start);
    if (result.ok) onValue(result.value);
  };

  let field: ReactNode;
  if (kind === "boolean") {
    field = (
      <input
        type="checkbox"
        aria-label={String(label)}
        checked={text === "true"}
        onChange={(event) => type(String(event.target.checked))}
        className="size-4 accent-amber-500"
      />
    );
  } else if (kind === "number") {
    field = (
      <NumberInput
        aria-label={String(label)}
        inputSize="sm"
        value={text}
        onChange={(event) => type(event.target.value)}
      />
    );
  } else if (kind === "list" || kind === "mapping" || (kind === "text" && text.includes("\n"))) {
    field = (
      <textarea
        aria-label={String(label)}
        rows={kind === "text" ? 3 : 2}
        value={text}
        spellCheck={false}
        onChange={(event) => type(event.target.value)}
        className="block w-full rounded-md border border-slate-300 bg-white p-2 font-mono text-xs outline-none focus:border-amber-500 dark:border-white/10 dark:bg-white/5"
      />
    );
  } else if (kind === "text") {
    field = (
      <TextInput
        aria-label={String(label)}
        inputSize="sm"
        value={text}
        onChange={(event) => type(event.target.value)}
      />
    );
  } else {
    field = <span className="text-xs text-slate-400 italic">{t("commandEdit.kindEmpty")}</span>;
  }

  return (
    <div className="flex items-start gap-2">
      <span className="w-12 shrink-0 pt-1.5 font-mono text-xs text-slate-500">{label}</span>
      <div className="min-w-0 flex-1">
        {field}
        {!read.ok && (
          <p role="alert" className="mt-1 text-[10px] text-rose-600">
            {t(`commandEdit.${read.error}`)}
          </p>
        )}
      </div>
      {choosableKind && (
        <Select
          aria-label={t("commandEdit.parameterKind")}
          inputSize="sm"
          className="w-36 shrink-0"
          value={kind}
          options={PARAMETER_VALUE_KINDS.map((k) => ({ value: k, label: t(KIND_KEYS[k]) }))}
          onChange={(event) => changeKind(event.target.value as ParameterValueKind)}
        />
      )}
      {onRemove && (
        <button
          type="button"
          title={t("commandEdit.removeParameter")}
          aria-label={t("commandEdit.removeParameter")}
          onClick={onRemove}
          className="rounded p-1.5 text-slate-400 hover:bg-rose-500/10 hover:text-rose-600"
        >
          <X size={14} />
        </button>
      )}
    </div>
  );
}

export function GenericForm({ p, replace }: FormProps) {
  const { t } = useTranslation();
  // Rows keep their identity across removals, so that each keeps its own typed text.
  const nextId = useRef(0);
  // A new parameter, or one that holds nothing, has no kind to keep: the user picks one.
  const [rows, setRows] = useState(() =>
    p.map((value) => ({ id: nextId.current++, choosable: kindOfValue(value) === "null" })),
  );

  return (
    <div className="space-y-2">
      <span className={LABEL_CLASS}>{t("commandEdit.genericParameters")}</span>
      {rows.map((row, k) => (
        <ParameterField
          key={row.id}
          label={`[${k}]:`}
          value={p[k]}
          choosableKind={row.choosable}
          onValue={(value) => replace(withParameter(p, k, value))}
          onRemove={() => {
            setRows(rows.filter((_, j) => j !== k));
            replace(p.filter((_, j) => j !== k));
          }}
        />
      ))}
      <button
        type="button"
        onClick={() => {
          setRows([...rows, { id: nextId.current++, choosable: true }]);
          replace([...p, ""]);
        }}
        className="text-xs font-semibold text-amber-600 hover:underline"
      >
        {t("commandEdit.addParameter")}
      </button>
    </div>
  );
}
