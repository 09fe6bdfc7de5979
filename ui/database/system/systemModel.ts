// What the System screen shows of System.yaml per engine: sound slots, graphics, type lists, the
// window tone and its preview colour, and how stored values of any kind read.
import { isRecord, XP_SYSTEM_SOUND_KEYS, type EngineType } from "../../foundation/model";
import type { AssetType } from "../../foundation/assets";

export type SystemTab = "general" | "starting" | "types" | "audio" | "graphics" | "battleTest";

export const SYSTEM_TABS: { id: SystemTab; label: string }[] = [
  { id: "general", label: "systemSettings.tabGeneral" },
  { id: "starting", label: "systemSettings.tabStartingPoints" },
  { id: "types", label: "systemSettings.tabTypes" },
  { id: "audio", label: "systemSettings.tabAudio" },
  { id: "graphics", label: "systemSettings.tabGraphics" },
  { id: "battleTest", label: "systemSettings.tabBattleTest" },
];

const se = (...names: string[]) => names.map((name) => `systemSettings.se${name}`);

// XP keeps twelve sounds under their own keys (XP_SYSTEM_SOUND_KEYS, same order).
const XP_SOUND_SLOTS = se(
  "Cursor",
  "Decision",
  "Cancel",
  "Buzzer",
  "Equip",
  "Shop",
  "Save",
  "Load",
  "BattleStart",
  "Escape",
  "ActorCollapse",
  "EnemyCollapse",
);
// VX's `sounds` list has twenty slots, VX Ace's twenty-four.
const VX_SOUND_SLOTS = se(
  "Cursor",
  "Decision",
  "Cancel",
  "Buzzer",
  "Equip",
  "Save",
  "Load",
  "BattleStart",
  "Escape",
  "EnemyAttack",
  "EnemyDamage",
  "EnemyCollapse",
  "ActorDamage",
  "ActorCollapse",
  "Recovery",
  "Miss",
  "Evasion",
  "Shop",
  "UseItem",
  "UseSkill",
);
const SOUND_SLOTS = se(
  "Cursor",
  "Decision",
  "Cancel",
  "Buzzer",
  "Equip",
  "Save",
  "Load",
  "BattleStart",
  "Escape",
  "EnemyAttack",
  "EnemyDamage",
  "EnemyCollapse",
  "BossCollapse1",
  "BossCollapse2",
  "ActorDamage",
  "ActorCollapse",
  "Recovery",
  "Miss",
  "Evasion",
  "MagicEvasion",
  "MagicReflection",
  "Shop",
  "UseItem",
  "UseSkill",
);

export function soundSlots(engine: EngineType): string[] {
  return engine === "xp" ? XP_SOUND_SLOTS : engine === "vx" ? VX_SOUND_SLOTS : SOUND_SLOTS;
}

/** Where a slot's sound is stored: XP's own key, or the slot of `sounds`. */
export function soundSlotValue(engine: EngineType, plain: Record<string, unknown>, slot: number): unknown {
  if (engine === "xp") return plain[XP_SYSTEM_SOUND_KEYS[slot]];
  return Array.isArray(plain.sounds) ? plain.sounds[slot] : undefined;
}

export interface ShownSound {
  name: string;
  volume: number;
  pitch: number;
}

function loudness(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 100;
}

/** A stored sound as the field shows it: a bare text is its name; 100 for what is missing. */
export function shownSound(value: unknown): ShownSound {
  if (typeof value === "string") return { name: value, volume: 100, pitch: 100 };
  if (!isRecord(value)) return { name: "", volume: 100, pitch: 100 };
  return {
    name: typeof value.name === "string" ? value.name : "",
    volume: loudness(value.volume),
    pitch: loudness(value.pitch),
  };
}

export const MUSIC_FIELDS: { key: string; label: string; assetType: AssetType; subDirs?: string[] }[] = [
  { key: "title_bgm", label: "systemSettings.titleBgm", assetType: "bgm" },
  { key: "battle_bgm", label: "systemSettings.battleBgm", assetType: "bgm" },
  { key: "battle_end_me", label: "systemSettings.battleEndMe", assetType: "me" },
  { key: "gameover_me", label: "systemSettings.gameoverMe", assetType: "me", subDirs: ["Audio/ME", "Audio/SE"] },
];

export interface GraphicField {
  key: string;
  label: string;
  assetType: AssetType;
  subDirs?: string[];
}

export function graphicFields(engine: EngineType): GraphicField[] {
  switch (engine) {
    case "xp":
      return [
        { key: "windowskin_name", label: "systemSettings.windowskin", assetType: "windowskin" },
        { key: "title_name", label: "systemSettings.titleGraphic", assetType: "title", subDirs: ["Graphics/Titles"] },
        { key: "gameover_name", label: "systemSettings.gameoverGraphic", assetType: "gameover" },
        { key: "battle_transition", label: "systemSettings.battleTransition", assetType: "transition" },
      ];
    case "vxace":
      return [
        {
          key: "title1_name",
          label: "systemSettings.title1Graphic",
          assetType: "title",
          subDirs: ["Graphics/Titles1"],
        },
        {
          key: "title2_name",
          label: "systemSettings.title2Graphic",
          assetType: "title",
          subDirs: ["Graphics/Titles2"],
        },
      ];
    case "vx":
      return [
        { key: "title_name", label: "systemSettings.titleGraphic", assetType: "title", subDirs: ["Graphics/Titles"] },
      ];
    default:
      return [];
  }
}

export type TypeListKey = "elements" | "skill_types" | "weapon_types" | "armor_types";

export interface TypeList {
  key: TypeListKey;
  label: string;
  hint: string;
  total: string;
  placeholder: string;
}

const typeList = (key: TypeListKey, name: string, singular: string): TypeList => ({
  key,
  label: `systemSettings.${name}`,
  hint: `systemSettings.${name}Hint`,
  total: `systemSettings.total${name.charAt(0).toUpperCase()}${name.slice(1)}`,
  placeholder: `systemSettings.${singular}Name`,
});

const TYPE_LISTS: TypeList[] = [
  typeList("elements", "elements", "element"),
  typeList("skill_types", "skillTypes", "skillType"),
  typeList("weapon_types", "weaponTypes", "weaponType"),
  typeList("armor_types", "armorTypes", "armorType"),
];

/** VX Ace edits four type lists; every other engine only the elements. */
export function typeListsOf(engine: EngineType): TypeList[] {
  return engine === "vxace" ? TYPE_LISTS : TYPE_LISTS.slice(0, 1);
}

/** A type list's entries (missing: the one unnamed entry 0). */
export function typeEntries(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [""];
}

/** The list with `count` named entries after entry 0, or null when nothing changes. */
export function resizedTypes(value: unknown, count: number): unknown[] | null {
  const entries = typeEntries(value);
  const named = Math.max(0, entries.length - 1);
  if (count < 1 || count === named) return null;
  if (count < named) return entries.slice(0, count + 1);
  return [...entries, ...Array.from({ length: count - named }, () => "")];
}

export type ToneChannel = "red" | "green" | "blue" | "gray";
export const TONE_CHANNELS: ToneChannel[] = ["red", "green", "blue", "gray"];

const numberOr0 = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? value : 0);

/** A window tone stored as a list or as a mapping (a Tone); anything not a number counts 0. */
export function readTone(value: unknown): Record<ToneChannel, number> {
  const list = Array.isArray(value) ? value : undefined;
  const map = isRecord(value) ? value : {};
  const read = (channel: ToneChannel, index: number) => numberOr0(list ? list[index] : map[channel]);
  return { red: read("red", 0), green: read("green", 1), blue: read("blue", 2), gray: read("gray", 3) };
}

const clamp255 = (value: number) => Math.min(255, Math.max(0, value));

/** The window's colour under the tone: the base colour shifted by the channels, then greyed. */
export function windowTonePreviewColor({ red, green, blue, gray }: Record<ToneChannel, number>): string {
  let channels = [30 + red, 38 + green, 56 + blue].map(clamp255);
  if (gray > 0) {
    const a = Math.min(gray / 255, 1);
    const [r, g, b] = channels;
    const luma = 0.299 * r + 0.587 * g + 0.114 * b;
    channels = channels.map((c) => c * (1 - a) + luma * a);
  }
  const [r, g, b] = channels.map(Math.round);
  return `rgb(${r}, ${g}, ${b})`;
}
