// The Terms tab: the game's vocabulary in System.yaml, edited in place and saved by the shell.
import { isMap } from "yaml";
import { useTranslation } from "react-i18next";
import { useState, type ReactElement } from "react";
import { SearchField } from "../../foundation/controls";
import type { EngineType } from "../../foundation/model";
import type { SaveHandler } from "../../foundation/session";
import { LoadNotice, ScreenHeader } from "../kit/ScreenFrame";
import type { SystemDocument } from "../systemFile/systemDocument";
import { useSystemFile } from "../systemFile/useSystemFile";
import { EquipmentTypesSection, ListSectionView, NamedSectionView } from "./TermsSections";
import {
  ACE_LIST_SECTIONS,
  VX_TERM_SECTIONS,
  XP_WORD_SECTIONS,
  fullLength,
  listTexts,
  sectionMatches,
  shownCurrency,
  shownWord,
  termsLayout,
  termsOf,
  textOf,
  type ListSection,
  type NamedSection,
  type TermList,
} from "./termsModel";

export interface TermsEditorProps {
  projectPath: string;
  engineType: EngineType;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
}

/** The currency: VX keeps it in its terms; VX Ace at the root, and in the terms when they exist. */
export function setTermsCurrency(system: SystemDocument, text: string): void {
  if (system.engine === "vx") {
    system.setNested("terms", "gold", text);
    return;
  }
  system.setRoot("currency_unit", text);
  if (isMap(system.node("terms"))) system.setNested("terms", "gold", text);
}

export function TermsEditor({ projectPath, engineType, onDirtyChange, onRegisterSave }: TermsEditorProps) {
  const { t } = useTranslation();
  const [query, setQuery] = useState("");
  const file = useSystemFile({
    projectPath,
    engineType,
    onDirtyChange,
    onRegisterSave,
    parseFailure: "Failed to parse System.yaml for terms:",
    savedText: () => t("terms.saved"),
    failedText: (error) => t("terms.failedToSave", { error }),
  });
  const layout = termsLayout(engineType);
  const xp = layout === "words";
  const terms = termsOf(file.plain);
  const currency = {
    value: shownCurrency(engineType, file.plain),
    onText: (text: string) => file.edit((s) => setTermsCurrency(s, text)),
  };
  const setListEntry = (list: TermList, position: number, text: string) =>
    file.edit((s) => s.setNestedListEntry("terms", list, position, text, fullLength(list)));

  // XP shows the box too, but filters nothing.
  const shows = (texts: string[]) => xp || sectionMatches(query, texts);
  const namedTexts = (section: NamedSection, value: (key: string) => string) => [
    ...section.groups.flatMap((group) => group.fields.flatMap((field) => [t(field.label), value(field.key)])),
    ...(section.currency ? [currency.value] : []),
  ];

  let sections: ReactElement[];
  if (layout === "words" || layout === "named") {
    const named = xp ? XP_WORD_SECTIONS : VX_TERM_SECTIONS;
    const outer = xp ? "words" : "terms";
    const value = (key: string) => (xp ? shownWord(file.plain.words, key) : textOf(terms[key]));
    sections = named
      .filter((section) => shows(namedTexts(section, value)))
      .map((section) => (
        <NamedSectionView
          key={section.title}
          section={section}
          value={value}
          onText={(key, text) => file.edit((s) => s.setNested(outer, key, text))}
          currency={xp ? undefined : currency}
        />
      ));
  } else {
    const etypes = listTexts(terms, "etypes");
    const listView = (section: ListSection): ReactElement | null => {
      const labels = section.groups.flatMap((group) => group.fields.map((field) => t(field.label)));
      if (!shows([...labels, ...listTexts(terms, section.list), ...(section.currency ? [currency.value] : [])]))
        return null;
      return (
        <ListSectionView
          key={section.list}
          section={section}
          entries={listTexts(terms, section.list)}
          onText={(position, text) => setListEntry(section.list, position, text)}
          currency={currency}
        />
      );
    };
    const etypesView = shows([t("terms.equipmentTypes"), ...etypes]) ? (
      <EquipmentTypesSection
        key="etypes"
        entries={etypes}
        onText={(position, text) => setListEntry("etypes", position, text)}
        onAdd={() => setListEntry("etypes", etypes.length, "")}
        onRemove={(position) =>
          file.edit((s) =>
            s.setNested(
              "terms",
              "etypes",
              etypes.filter((_, i) => i !== position),
            ),
          )
        }
      />
    ) : null;
    const [basic, params, commands] = ACE_LIST_SECTIONS.map(listView);
    sections = [basic, params, etypesView, commands].filter((view): view is ReactElement => view !== null);
  }

  return (
    <div data-testid="terms-editor" className="flex h-full min-h-0 flex-col gap-4 overflow-y-auto p-6">
      <ScreenHeader
        title={t(xp ? "database.wordsTitle" : "terms.title")}
        subtitle={t(xp ? "database.wordsSubtitle" : "terms.subtitle")}
        status={file.status}
      />
      <SearchField
        type="search"
        inputSize="sm"
        className="max-w-sm"
        value={query}
        onChange={setQuery}
        placeholder={t("terms.searchPlaceholder")}
        aria-label={t("terms.searchPlaceholder")}
      />
      <LoadNotice load={file.load} />
      <fieldset disabled={file.load.phase !== "ready"} className="flex min-w-0 flex-col gap-4">
        {sections.length > 0 ? sections : <p className="text-xs text-slate-500">{t("terms.noTermsFound")}</p>}
      </fieldset>
    </div>
  );
}
