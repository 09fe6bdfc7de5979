// The engines' class tags for the objects the editors create. Packing makes a Ruby object only
// from a tagged mapping (an untagged one becomes a Hash), so a new node must carry its class.
// The merge (yamlMerge.ts) tags every new node from here; editors rarely need more than a kind.
//
//   tagOfKind(engine, kind)                     the class tag of a kind: tagOfKind("xp", "se")
//   placeAt(engine, place, key, parent, value)  what stands at a field or list index of a place
//   objectDefaults(engine, kind)                keys a new object of that kind needs there
//   withObjectDefaults(engine, kind, value)     the value with those keys added where missing
//
//   const page = withObjectDefaults(engineType, "page", defaultPage);   // XP: always_on_top ...
//   tagOfKind("vxace", "troopMember")  // "!ruby/object:RPG::Troop::Member"
//
// Kinds name what stands at a node: a class kind ("event", "command", "se", ...), a list of one
// ("command[]"), or a mapping from ids to one ("event{}", as a map's `events`). A command's
// parameters take their kinds from the code (PARAMETER_ROWS), Tone and Color also by their keys.
import { isRecord } from "./plainRecord";
import { PARAMETER_KEYS, commandCode } from "./commandReader";
import type { EngineType } from "./engineType";

export type TagEngine = Exclude<EngineType, "unknown">;

export type ClassKind =
  | "map"
  | "event"
  | "page"
  | "condition"
  | "graphic"
  | "moveRoute"
  | "moveCommand"
  | "command"
  | "commonEvent"
  | "mapInfo"
  | "troop"
  | "troopMember"
  | "troopPage"
  | "troopCondition"
  | "animation"
  | "animationFrame"
  | "animationTiming"
  | "system"
  | "words"
  | "terms"
  | "vehicle"
  | "testBattler"
  | "bgm"
  | "bgs"
  | "me"
  | "se"
  | "tone"
  | "color"
  | "table"
  | "symbol";

export type ObjectKind = ClassKind | `${ClassKind}[]` | `${ClassKind}{}`;

const OBJECT = "!ruby/object:";
export const SYMBOL_TAG = "!ruby/symbol";
export const BINARY_TAG = "!binary";

type PerEngine = string | Record<TagEngine, string | undefined>;

const XP_AUDIO = `${OBJECT}RPG::AudioFile`;
const audio = (vxClass: string): PerEngine => ({
  xp: XP_AUDIO,
  vx: `${OBJECT}${vxClass}`,
  vxace: `${OBJECT}${vxClass}`,
});
const notXp = (tag: string): PerEngine => ({ xp: undefined, vx: tag, vxace: tag });

interface KindRule {
  tag?: PerEngine;
  /** The kinds of an object's fields, by key. */
  fields?: Record<string, ObjectKind>;
}

/** XP keeps its system sounds under their own keys, not in a `sounds` list; in slot order. */
export const XP_SYSTEM_SOUND_KEYS = [
  "cursor_se",
  "decision_se",
  "cancel_se",
  "buzzer_se",
  "equip_se",
  "shop_se",
  "save_se",
  "load_se",
  "battle_start_se",
  "escape_se",
  "actor_collapse_se",
  "enemy_collapse_se",
] as const;

const RULES: Record<ClassKind, KindRule> = {
  map: { tag: `${OBJECT}RPG::Map`, fields: { events: "event{}", bgm: "bgm", bgs: "bgs" } },
  event: { tag: `${OBJECT}RPG::Event`, fields: { pages: "page[]" } },
  page: {
    tag: `${OBJECT}RPG::Event::Page`,
    fields: { condition: "condition", graphic: "graphic", move_route: "moveRoute", list: "command[]" },
  },
  condition: { tag: `${OBJECT}RPG::Event::Page::Condition` },
  graphic: { tag: `${OBJECT}RPG::Event::Page::Graphic` },
  moveRoute: { tag: `${OBJECT}RPG::MoveRoute`, fields: { list: "moveCommand[]" } },
  moveCommand: { tag: `${OBJECT}RPG::MoveCommand` },
  command: { tag: `${OBJECT}RPG::EventCommand` },
  commonEvent: { tag: `${OBJECT}RPG::CommonEvent`, fields: { list: "command[]" } },
  mapInfo: { tag: `${OBJECT}RPG::MapInfo` },
  troop: { tag: `${OBJECT}RPG::Troop`, fields: { members: "troopMember[]", pages: "troopPage[]" } },
  troopMember: { tag: `${OBJECT}RPG::Troop::Member` },
  troopPage: { tag: `${OBJECT}RPG::Troop::Page`, fields: { condition: "troopCondition", list: "command[]" } },
  troopCondition: { tag: `${OBJECT}RPG::Troop::Page::Condition` },
  animation: { tag: `${OBJECT}RPG::Animation`, fields: { frames: "animationFrame[]", timings: "animationTiming[]" } },
  animationFrame: { tag: `${OBJECT}RPG::Animation::Frame`, fields: { cell_data: "table" } },
  animationTiming: { tag: `${OBJECT}RPG::Animation::Timing`, fields: { se: "se", flash_color: "color" } },
  system: {
    tag: `${OBJECT}RPG::System`,
    fields: {
      words: "words",
      terms: "terms",
      boat: "vehicle",
      ship: "vehicle",
      airship: "vehicle",
      test_battlers: "testBattler[]",
      title_bgm: "bgm",
      battle_bgm: "bgm",
      battle_end_me: "me",
      gameover_me: "me",
      sounds: "se[]",
      window_tone: "tone",
      ...Object.fromEntries(XP_SYSTEM_SOUND_KEYS.map((key) => [key, "se"])),
    },
  },
  words: { tag: { xp: `${OBJECT}RPG::System::Words`, vx: undefined, vxace: undefined } },
  terms: { tag: notXp(`${OBJECT}RPG::System::Terms`) },
  vehicle: { tag: notXp(`${OBJECT}RPG::System::Vehicle`), fields: { bgm: "bgm" } },
  testBattler: { tag: `${OBJECT}RPG::System::TestBattler` },
  bgm: { tag: audio("RPG::BGM") },
  bgs: { tag: audio("RPG::BGS") },
  me: { tag: audio("RPG::ME") },
  se: { tag: audio("RPG::SE") },
  tone: { tag: `${OBJECT}Tone` },
  color: { tag: `${OBJECT}Color` },
  table: { tag: `${OBJECT}Table` },
  symbol: { tag: SYMBOL_TAG },
};

/** An object parameter of an event command: the kind of `parameters[index]` for `code`. */
export interface ParameterRow {
  code: number;
  index: number;
  kind: ClassKind;
}

const COLOUR_ROWS: ParameterRow[] = [
  { code: 223, index: 0, kind: "tone" },
  { code: 224, index: 0, kind: "color" },
  { code: 234, index: 1, kind: "tone" },
];

// The sound parameters, whose classes the kinds give per engine (XP has one audio class).
const SOUND_ROWS: ParameterRow[] = [
  { code: 132, index: 0, kind: "bgm" },
  { code: 133, index: 0, kind: "me" },
  { code: 241, index: 0, kind: "bgm" },
  { code: 245, index: 0, kind: "bgs" },
  { code: 249, index: 0, kind: "me" },
  { code: 250, index: 0, kind: "se" },
];

// The codes differ between the engines: XP has its own route command (209) and route step (509),
// and 205 is Change Fog Tone there.
const VX_ROWS: ParameterRow[] = [
  ...SOUND_ROWS,
  { code: 139, index: 1, kind: "bgm" },
  { code: 205, index: 1, kind: "moveRoute" },
  { code: 505, index: 0, kind: "moveCommand" },
  ...COLOUR_ROWS,
];

export const PARAMETER_ROWS: Record<TagEngine, readonly ParameterRow[]> = {
  xp: [
    ...SOUND_ROWS,
    // Change Fog Tone; the converter knows it by its keys only.
    { code: 205, index: 0, kind: "tone" },
    { code: 209, index: 1, kind: "moveRoute" },
    { code: 509, index: 0, kind: "moveCommand" },
    ...COLOUR_ROWS,
  ],
  vx: VX_ROWS,
  // The weather of Set Weather Effects is a Symbol there (:none, :rain, :storm, :snow).
  vxace: [...VX_ROWS, { code: 236, index: 0, kind: "symbol" }],
};

/** The move command Play SE keeps its sound in parameter 0. */
const MOVE_PLAY_SE = 44;

const ENGINES: readonly TagEngine[] = ["xp", "vx", "vxace"];

function tagOn(tag: PerEngine | undefined, engine: EngineType | undefined): string | undefined {
  if (tag === undefined || typeof tag === "string") return tag;
  if (engine && engine !== "unknown") return tag[engine];
  // Without a known engine only a tag every engine shares is sure.
  const tags = new Set(ENGINES.map((e) => tag[e]));
  return tags.size === 1 ? [...tags][0] : undefined;
}

function classOf(kind: ObjectKind): ClassKind | undefined {
  return kind.endsWith("[]") || kind.endsWith("{}") ? undefined : (kind as ClassKind);
}

/** The class tag of an object of this kind (undefined for lists, id mappings and unknowns). */
export function tagOfKind(engine: EngineType | undefined, kind: ObjectKind | undefined): string | undefined {
  const base = kind && classOf(kind);
  return base ? tagOn(RULES[base].tag, engine) : undefined;
}

/**
 * Tone or Color for an untagged parameter mapping, by its keys: the long red, green and blue (a
 * Tone, or a Color with alpha), or the short r, g, b with their fourth key (a, which the page
 * writes for a tone's gray, or gray or alpha). Three short keys alone stay a Hash, as they pack.
 */
export function colourKindByKeys(value: unknown): "tone" | "color" | undefined {
  if (!isRecord(value)) return undefined;
  if ("gray" in value) return "tone";
  const long = "red" in value && "green" in value && "blue" in value;
  const short =
    ("red" in value || "r" in value) && ("green" in value || "g" in value) && ("blue" in value || "b" in value);
  if ((long || short) && "alpha" in value) return "color";
  if (long || (short && "a" in value)) return "tone";
  return undefined;
}

// The rows every engine shares, for a project whose engine is not known.
function commonRows(): ParameterRow[] {
  return PARAMETER_ROWS.xp.filter((row) =>
    ENGINES.every((e) =>
      PARAMETER_ROWS[e].some(
        (r) => r.code === row.code && r.index === row.index && tagOfKind(e, r.kind) === tagOfKind("xp", row.kind),
      ),
    ),
  );
}

/** The parameter list of an event command or a move command, whose items depend on the code. */
export interface ParameterList {
  parametersOf: "command" | "moveCommand";
  code: unknown;
}

/** What stands at a node: an object kind, a command's parameter list, or nothing known. */
export type Place = ObjectKind | ParameterList | undefined;

function parameterKind(
  engine: EngineType | undefined,
  list: ParameterList,
  index: number,
  value: unknown,
): ClassKind | undefined {
  if (list.parametersOf === "moveCommand") return list.code === MOVE_PLAY_SE && index === 0 ? "se" : undefined;
  const rows = engine && engine !== "unknown" ? PARAMETER_ROWS[engine] : commonRows();
  const row = rows.find((r) => r.code === list.code && r.index === index);
  return row?.kind ?? colourKindByKeys(value);
}

/**
 * What stands at `key` (a field name, or an index in a list) inside `place`. `parent` is the
 * plain value of the object at `place` (a command's code decides its parameters) and `value` the
 * plain value at the key (Tone and Color parameters are known by their keys).
 */
export function placeAt(
  engine: EngineType | undefined,
  place: Place,
  key: string | number,
  parent: unknown,
  value: unknown,
): Place {
  if (place === undefined) return undefined;
  if (typeof place === "object") return typeof key === "number" ? parameterKind(engine, place, key, value) : undefined;
  if (place.endsWith("[]")) return typeof key === "number" ? (place.slice(0, -2) as ClassKind) : undefined;
  if (place.endsWith("{}")) return typeof key === "string" ? (place.slice(0, -2) as ClassKind) : undefined;
  if ((place === "command" || place === "moveCommand") && (PARAMETER_KEYS as readonly unknown[]).includes(key)) {
    return { parametersOf: place, code: commandCode(parent) };
  }
  return typeof key === "string" ? RULES[place as ClassKind].fields?.[key] : undefined;
}

/** The class tag of what stands at a place. */
export function tagOfPlace(engine: EngineType | undefined, place: Place): string | undefined {
  return typeof place === "string" ? tagOfKind(engine, place) : undefined;
}

// What the engines read of a new object: every key it must hold, so that nothing reads nil.
const texts = (count: number): string[] => Array.from({ length: count }, () => "");

// XP's words at the texts its editor shows for them.
const XP_WORDS = {
  gold: "G",
  hp: "HP",
  sp: "SP",
  str: "STR",
  dex: "DEX",
  agi: "AGI",
  int: "INT",
  atk: "ATK",
  pdef: "PDEF",
  mdef: "MDEF",
  weapon: "Weapon",
  armor1: "Shield",
  armor2: "Helmet",
  armor3: "Body Armor",
  armor4: "Accessory",
  attack: "Attack",
  skill: "Skill",
  guard: "Defend",
  item: "Item",
  equip: "Equip",
};

// VX's terms are named texts; VX Ace's are four lists read by position.
const VX_TERM_KEYS = [
  "level",
  "level_a",
  "hp",
  "hp_a",
  "mp",
  "mp_a",
  "atk",
  "def",
  "spi",
  "agi",
  "weapon",
  "armor1",
  "armor2",
  "armor3",
  "armor4",
  "weapon1",
  "weapon2",
  "attack",
  "skill",
  "guard",
  "item",
  "equip",
  "status",
  "save",
  "game_end",
  "fight",
  "escape",
  "new_game",
  "continue",
  "shutdown",
  "to_title",
  "cancel",
  "gold",
] as const;
const VX_TERMS = Object.fromEntries(VX_TERM_KEYS.map((key) => [key, ""]));
const VXACE_TERMS = { basic: texts(8), params: texts(8), etypes: texts(5), commands: texts(23) };

const VEHICLE = {
  character_name: "",
  character_index: 0,
  bgm: { name: "", volume: 100, pitch: 100 },
  start_map_id: 0,
  start_x: 0,
  start_y: 0,
};
// XP and VX battlers carry one key per equipment slot; VX Ace one list.
const SLOT_BATTLER = { actor_id: 1, level: 1, weapon_id: 0, armor1_id: 0, armor2_id: 0, armor3_id: 0, armor4_id: 0 };
// VX Ace's members have no `immortal`: immortality is a state there.
const TROOP_MEMBER = { enemy_id: 1, x: 0, y: 0, hidden: false, immortal: false };
const ACE_TROOP_MEMBER = { enemy_id: 1, x: 0, y: 0, hidden: false };
// An empty frame: no cells, eight values per cell.
const ANIMATION_FRAME = { cell_max: 0, cell_data: { x: 0, y: 8, z: 1, data: [] } };

// A page's condition, in the order the engines' own files hold its keys: an id the game reads
// while its flag is on must never be nil. VX added the item and actor conditions.
const XP_CONDITION = {
  switch1_valid: false,
  switch2_valid: false,
  variable_valid: false,
  self_switch_valid: false,
  switch1_id: 1,
  switch2_id: 1,
  variable_id: 1,
  variable_value: 0,
  self_switch_ch: "A",
};
const VX_CONDITION = {
  switch1_valid: false,
  switch2_valid: false,
  variable_valid: false,
  self_switch_valid: false,
  item_valid: false,
  actor_valid: false,
  switch1_id: 1,
  switch2_id: 1,
  variable_id: 1,
  variable_value: 0,
  self_switch_ch: "A",
  item_id: 1,
  actor_id: 1,
};

const DEFAULTS: Record<TagEngine, Partial<Record<ClassKind, Record<string, unknown>>>> = {
  xp: {
    condition: XP_CONDITION,
    graphic: { character_hue: 0, opacity: 255, blend_type: 0 },
    page: { always_on_top: false },
    words: XP_WORDS,
    testBattler: SLOT_BATTLER,
    troopMember: TROOP_MEMBER,
    animationFrame: ANIMATION_FRAME,
  },
  vx: {
    condition: VX_CONDITION,
    terms: VX_TERMS,
    vehicle: VEHICLE,
    testBattler: SLOT_BATTLER,
    troopMember: TROOP_MEMBER,
    animationFrame: ANIMATION_FRAME,
  },
  vxace: {
    condition: VX_CONDITION,
    terms: VXACE_TERMS,
    vehicle: VEHICLE,
    testBattler: { actor_id: 1, level: 1, equips: [0, 0, 0, 0, 0] },
    troopMember: ACE_TROOP_MEMBER,
    animationFrame: ANIMATION_FRAME,
  },
};

/** Keys a new object of this kind needs on this engine, with their values (a fresh copy). */
export function objectDefaults(engine: EngineType | undefined, kind: ObjectKind): Record<string, unknown> {
  if (!engine || engine === "unknown") return {};
  return structuredClone(DEFAULTS[engine][kind as ClassKind] ?? {});
}

/** The value with the kind's default keys added where missing (a page's graphic too). */
export function withObjectDefaults<T>(engine: EngineType | undefined, kind: ObjectKind, value: T): T {
  if (!isRecord(value)) return value;
  const out: Record<string, unknown> = { ...value };
  for (const [key, fallback] of Object.entries(objectDefaults(engine, kind))) {
    if (out[key] === undefined) out[key] = fallback;
  }
  if (kind === "page" && isRecord(out.graphic)) out.graphic = withObjectDefaults(engine, "graphic", out.graphic);
  return out as T;
}
