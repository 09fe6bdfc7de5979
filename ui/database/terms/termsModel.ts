// The vocabulary each engine keeps in System.yaml, as the Terms screen lays it out: XP's `words`
// by name, VX's `terms` by name, VX Ace's `terms` as four lists read by position.
import { isRecord, objectDefaults, type EngineType, type PlainRecord } from "../../foundation/model";

export type TermsLayout = "words" | "named" | "lists";

/** XP edits `words`, VX the named terms, VX Ace (and an unknown engine) the term lists. */
export function termsLayout(engine: EngineType): TermsLayout {
  return engine === "xp" ? "words" : engine === "vx" ? "named" : "lists";
}

/** A text field over a key: its label and placeholder are catalogue keys. */
export interface NamedField {
  key: string;
  label: string;
  placeholder: string;
}

export interface NamedSection {
  title: string;
  /** Titled groups of fields; a group without a title has none shown. */
  groups: { title?: string; fields: NamedField[] }[];
  /** The currency field closes the section. */
  currency?: boolean;
}

const word = (key: string, label: string, placeholder: string): NamedField => ({
  key,
  label: `database.${label}`,
  placeholder,
});

export const XP_WORD_SECTIONS: NamedSection[] = [
  {
    title: "database.wordsCurrencies",
    groups: [
      {
        fields: [
          word("gold", "wordsGold", "database.goldUnit"),
          word("hp", "wordsHp", "terms.hp"),
          word("sp", "wordsSp", "terms.mp"),
        ],
      },
    ],
  },
  {
    title: "database.wordsParams",
    groups: [
      {
        fields: [
          word("str", "wordsStr", "database.paramStr"),
          word("dex", "wordsDex", "database.paramDex"),
          word("agi", "wordsAgi", "terms.agi"),
          word("int", "wordsInt", "database.paramInt"),
          word("atk", "wordsAtk", "terms.atk"),
          word("pdef", "wordsPdef", "terms.def"),
          word("mdef", "wordsMdef", "terms.mdf"),
        ],
      },
    ],
  },
  {
    title: "database.wordsEquips",
    groups: [
      {
        fields: [
          word("weapon", "wordsWeapon", "terms.weapon"),
          word("armor1", "wordsArmor1", "terms.shield"),
          word("armor2", "wordsArmor2", "terms.head"),
          word("armor3", "wordsArmor3", "terms.body"),
          word("armor4", "wordsArmor4", "terms.accessory"),
        ],
      },
    ],
  },
  {
    title: "database.wordsCommands",
    groups: [
      {
        fields: [
          word("attack", "wordsAttack", "terms.attack"),
          word("skill", "wordsSkill", "terms.skill"),
          word("guard", "wordsGuard", "terms.defend"),
          word("item", "wordsItem", "terms.item"),
          word("equip", "wordsEquip", "terms.equip"),
        ],
      },
    ],
  },
];

/** What an XP word field shows while its key is missing. */
export function shownWord(words: unknown, key: string): string {
  const value = isRecord(words) ? words[key] : undefined;
  if (typeof value === "string") return value;
  return String(objectDefaults("xp", "words")[key] ?? "");
}

// One catalogue text of the `terms` group serves as label and placeholder.
const term = (key: string, label: string): NamedField => ({
  key,
  label: `terms.${label}`,
  placeholder: `terms.${label}`,
});

const BATTLE = "terms.battleCommands";
const MENU = "terms.menuCommands";
const SUB = "terms.subCommands";
const TITLE = "terms.titleCommands";

export const VX_TERM_SECTIONS: NamedSection[] = [
  {
    title: "terms.basicStatus",
    groups: [
      {
        fields: [
          term("level", "level"),
          term("level_a", "levelShort"),
          term("hp", "hp"),
          term("hp_a", "hpShort"),
          term("mp", "mp"),
          term("mp_a", "mpShort"),
        ],
      },
    ],
    currency: true,
  },
  {
    title: "terms.parameters",
    groups: [{ fields: [term("atk", "atk"), term("def", "def"), term("spi", "spi"), term("agi", "agi")] }],
  },
  {
    title: "terms.equipmentTypes",
    groups: [
      {
        fields: [
          term("weapon", "weapon"),
          term("armor1", "shield"),
          term("armor2", "head"),
          term("armor3", "body"),
          term("armor4", "accessory"),
          term("weapon1", "weapon1"),
          term("weapon2", "weapon2"),
        ],
      },
    ],
  },
  {
    title: "terms.commands",
    groups: [
      {
        title: BATTLE,
        fields: [term("fight", "fight"), term("escape", "escape"), term("attack", "attack"), term("guard", "defend")],
      },
      {
        title: MENU,
        fields: [
          term("item", "item"),
          term("skill", "skill"),
          term("equip", "equip"),
          term("status", "status"),
          term("save", "save"),
          term("game_end", "gameEnd"),
        ],
      },
      {
        title: TITLE,
        fields: [
          term("new_game", "newGame"),
          term("continue", "continue"),
          term("shutdown", "shutdown"),
          term("to_title", "toTitle"),
          term("cancel", "cancel"),
        ],
      },
    ],
  },
];

export type TermList = "basic" | "params" | "etypes" | "commands";

/** A field over one position of a VX Ace term list. */
export interface ListField {
  position: number;
  label: string;
}

export interface ListSection {
  list: TermList;
  title: string;
  groups: { title?: string; fields: ListField[] }[];
  currency?: boolean;
}

const at = (labels: string[], from = 0): ListField[] =>
  labels.map((label, i) => ({ position: from + i, label: `terms.${label}` }));

// VX Ace's command list: 11 is unused; the item and equipment commands are 12 to 17 and the
// title and game-end commands 18 to 22.
export const ACE_LIST_SECTIONS: ListSection[] = [
  {
    list: "basic",
    title: "terms.basicStatus",
    groups: [{ fields: at(["level", "levelShort", "hp", "hpShort", "mp", "mpShort", "tp", "tpShort"]) }],
    currency: true,
  },
  {
    list: "params",
    title: "terms.parameters",
    groups: [{ fields: at(["mhp", "mmp", "atk", "def", "mat", "mdf", "agi", "luk"]) }],
  },
  {
    list: "commands",
    title: "terms.commands",
    groups: [
      { title: BATTLE, fields: at(["fight", "escape", "attack", "defend"]) },
      { title: MENU, fields: at(["item", "skill", "equip", "status", "formation", "save", "gameEnd"], 4) },
      { title: SUB, fields: at(["weapons", "armors", "keyItems", "changeEquip", "optimize", "clearEquip"], 12) },
      { title: TITLE, fields: at(["newGame", "continue", "shutdown", "toTitle", "cancel"], 18) },
    ],
  },
];

/** The equipment types' placeholders: the five slots, then "Slot n". */
export const ETYPE_PLACEHOLDERS = ["terms.weapon", "terms.shield", "terms.head", "terms.body", "terms.accessory"];
/** Equipment types the engine has from the start; only the ones after them can be removed. */
export const FIXED_ETYPES = ETYPE_PLACEHOLDERS.length;

/** The length VX Ace's engine reads of a term list. */
export function fullLength(list: TermList): number {
  const lists = objectDefaults("vxace", "terms") as Record<string, unknown[]>;
  return lists[list]?.length ?? 0;
}

export function termsOf(plain: PlainRecord): PlainRecord {
  return isRecord(plain.terms) ? plain.terms : {};
}

/** A term list's entries as texts (anything else shows empty). */
export function listTexts(terms: PlainRecord, list: TermList): string[] {
  const value = terms[list];
  return Array.isArray(value) ? value.map((entry) => (typeof entry === "string" ? entry : "")) : [];
}

export function textOf(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The currency shown: VX Ace's `currency_unit`, else the terms' `gold`; VX reads the terms' alone. */
export function shownCurrency(engine: EngineType, plain: PlainRecord): string {
  const gold = termsOf(plain).gold;
  if (engine !== "vx" && typeof plain.currency_unit === "string") return plain.currency_unit;
  return typeof gold === "string" ? gold : "G";
}

/** Whether a section shows for the search text: any label or value holds it, ignoring case. */
export function sectionMatches(query: string, texts: readonly string[]): boolean {
  const needle = query.trim().toLowerCase();
  return needle === "" || texts.some((text) => text.toLowerCase().includes(needle));
}
