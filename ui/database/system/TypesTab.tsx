// Types: the element list, and on VX Ace the skill, weapon and armor type lists too.
import { useState } from "react";
import { useTranslation } from "react-i18next";
import { askYesNo } from "../../foundation/host";
import { TextInput } from "../../foundation/controls";
import { CommittedNumberField } from "../fields/CommittedNumberField";
import { FormSection } from "../fields/FormSection";
import { shownText } from "../fields/fieldValues";
import { droppedNames, namesText } from "../model/droppedNames";
import { resizedTypes, typeEntries, typeListsOf, type TypeListKey } from "./systemModel";
import type { SystemTabProps } from "./tabProps";

export function TypesTab({ plain, edit, engineType }: SystemTabProps) {
  const { t } = useTranslation();
  const lists = typeListsOf(engineType);
  const [chosen, setChosen] = useState<TypeListKey>("elements");
  const list = lists.find((entry) => entry.key === chosen) ?? lists[0];
  const entries = typeEntries(plain[list.key]);
  const setList = (value: unknown[]) => edit((s) => s.setRoot(list.key, value));

  // The screen has no undo: names a smaller total drops go only when the user says so.
  const setTotal = async (count: number) => {
    const next = resizedTypes(plain[list.key], count);
    if (!next) return;
    const dropped = droppedNames(entries, count, 2);
    if (dropped.length > 0) {
      const question = t("systemSettings.dropNamesConfirm", { total: count, names: namesText(dropped) });
      if (!(await askYesNo(question))) return;
    }
    setList(next);
  };

  return (
    <div className="flex flex-col gap-4">
      {lists.length > 1 && (
        <div role="tablist" className="flex flex-wrap gap-2">
          {lists.map((entry) => (
            <button
              key={entry.key}
              type="button"
              role="tab"
              aria-selected={entry.key === list.key}
              onClick={() => setChosen(entry.key)}
              className={`rounded-md border px-3 py-1 text-xs font-semibold ${entry.key === list.key ? "border-amber-500 bg-amber-500/10 text-amber-600" : "border-slate-300 dark:border-white/10"}`}
            >
              {t(entry.label)}
            </button>
          ))}
        </div>
      )}
      <FormSection title={t(list.label)} testId="type-list">
        <p className="text-xs text-slate-500 md:col-span-2">{t(list.hint)}</p>
        <CommittedNumberField
          key={list.key}
          label={t(list.total)}
          value={Math.max(0, entries.length - 1)}
          fallback={1}
          min={1}
          max={99}
          onCommit={setTotal}
          testId="type-total"
        />
        <div className="flex flex-col gap-2 md:col-span-2">
          {entries.slice(1).map((name, offset) => {
            const index = offset + 1;
            return (
              <div key={index} className="flex items-center gap-3">
                <span className="w-10 font-mono text-xs text-slate-500">#{String(index).padStart(2, "0")}</span>
                <TextInput
                  className="flex-1"
                  value={shownText(name)}
                  placeholder={t(list.placeholder)}
                  aria-label={`#${index}`}
                  onChange={(event) => setList(entries.map((old, i) => (i === index ? event.target.value : old)))}
                  data-testid={`type-${index}`}
                />
              </div>
            );
          })}
        </div>
      </FormSection>
    </div>
  );
}
