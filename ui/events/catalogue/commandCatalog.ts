// The one table of event commands: names, categories, the XP names, what may be inserted where,
// and the maps a command context knows.
import type { EngineType, CommandContext, NamedEntry } from "../../foundation/model";
import { catalogueFormat, catalogueText } from "./catalogueText";

export type CommandCategory = "messages" | "progression" | "flow" | "movement" | "screen_audio" | "system";

export interface CommandInfo {
  /** The command code; NaN for an entry made for a code that is not a number. */
  readonly code: number;
  /** Read from the active catalogue on every access. */
  readonly name: string;
  readonly category: CommandCategory;
}

export interface CategoryInfo {
  readonly id: CommandCategory;
  readonly labelKey: string;
  readonly english: string;
  /** Tailwind classes of a command-name badge of this category. */
  readonly badgeClassName: string;
}

export const COMMAND_CATEGORIES: readonly CategoryInfo[] = [
  {
    id: "messages",
    labelKey: "addCommand.catMessages",
    english: "Messages",
    badgeClassName: "bg-sky-500/15 text-sky-700 dark:text-sky-300",
  },
  {
    id: "progression",
    labelKey: "addCommand.catProgression",
    english: "Progression",
    badgeClassName: "bg-amber-500/15 text-amber-700 dark:text-amber-300",
  },
  {
    id: "flow",
    labelKey: "addCommand.catFlow",
    english: "Flow Control",
    badgeClassName: "bg-purple-500/15 text-purple-700 dark:text-purple-300",
  },
  {
    id: "movement",
    labelKey: "addCommand.catMovement",
    english: "Movement",
    badgeClassName: "bg-emerald-500/15 text-emerald-700 dark:text-emerald-300",
  },
  {
    id: "screen_audio",
    labelKey: "addCommand.catScreenAudio",
    english: "Screen & Audio",
    badgeClassName: "bg-rose-500/15 text-rose-700 dark:text-rose-300",
  },
  {
    id: "system",
    labelKey: "addCommand.catSystem",
    english: "System & Script",
    badgeClassName: "bg-indigo-500/15 text-indigo-700 dark:text-indigo-300",
  },
];

export function getCategoryInfo(category: CommandCategory): CategoryInfo {
  return COMMAND_CATEGORIES.find((info) => info.id === category) ?? COMMAND_CATEGORIES[COMMAND_CATEGORIES.length - 1];
}

function entry(code: number, english: string, category: CommandCategory, key = `commands.code_${code}`): CommandInfo {
  return Object.freeze({
    code,
    category,
    get name() {
      return catalogueText(key, english);
    },
  });
}

type Row = [code: number, english: string, category: CommandCategory];

const CATALOG_ROWS: Row[] = [
  [0, "End / Empty", "system"],
  [101, "Show Text", "messages"],
  [102, "Show Choices", "messages"],
  [103, "Input Number", "messages"],
  [104, "Select Item", "messages"],
  [105, "Show Scrolling Text", "messages"],
  [106, "Wait", "screen_audio"],
  [108, "Comment", "flow"],
  [111, "Conditional Branch", "flow"],
  [112, "Loop", "flow"],
  [113, "Break Loop", "flow"],
  [115, "Exit Event Processing", "flow"],
  [116, "Erase Event", "movement"],
  [117, "Common Event", "flow"],
  [118, "Label", "flow"],
  [119, "Jump to Label", "flow"],
  [121, "Control Switches", "progression"],
  [122, "Control Variables", "progression"],
  [123, "Control Self Switch", "progression"],
  [124, "Control Timer", "progression"],
  [125, "Change Gold", "progression"],
  [126, "Change Items", "progression"],
  [127, "Change Weapons", "progression"],
  [128, "Change Armors", "progression"],
  [129, "Change Party Member", "progression"],
  [131, "Change Windowskin", "system"],
  [132, "Change Battle BGM", "system"],
  [133, "Change Battle End ME", "system"],
  [134, "Change Save Access", "system"],
  [135, "Change Menu Access", "system"],
  [136, "Change Encounter", "system"],
  [201, "Transfer Player", "movement"],
  [202, "Set Vehicle Location", "movement"],
  [203, "Set Event Location", "movement"],
  [204, "Scroll Map", "movement"],
  [205, "Set Movement Route", "movement"],
  [206, "Get on/off Vehicle", "movement"],
  [207, "Show Animation", "movement"],
  [208, "Change Transparency", "movement"],
  [209, "Set Movement Route", "movement"],
  [210, "Wait for Move's Completion", "movement"],
  [211, "Change Transparency", "movement"],
  [212, "Show Animation", "movement"],
  [213, "Show Balloon Icon", "movement"],
  [214, "Erase Event", "movement"],
  [221, "Fadeout Screen", "screen_audio"],
  [222, "Fadein Screen", "screen_audio"],
  [223, "Tint Screen", "screen_audio"],
  [224, "Flash Screen", "screen_audio"],
  [225, "Shake Screen", "screen_audio"],
  [230, "Wait", "screen_audio"],
  [231, "Show Picture", "screen_audio"],
  [232, "Move Picture", "screen_audio"],
  [233, "Rotate Picture", "screen_audio"],
  [234, "Tint Picture", "screen_audio"],
  [235, "Erase Picture", "screen_audio"],
  [236, "Set Weather Effect", "screen_audio"],
  [241, "Play BGM", "screen_audio"],
  [242, "Fadeout BGM", "screen_audio"],
  [243, "Save BGM", "screen_audio"],
  [244, "Replay BGM", "screen_audio"],
  [245, "Play BGS", "screen_audio"],
  [246, "Fadeout BGS", "screen_audio"],
  [247, "Memorize BGM/BGS", "screen_audio"],
  [248, "Restore BGM/BGS", "screen_audio"],
  [249, "Play ME", "screen_audio"],
  [250, "Play SE", "screen_audio"],
  [251, "Stop SE", "screen_audio"],
  [301, "Battle Processing", "system"],
  [302, "Shop Processing", "system"],
  [303, "Name Input Processing", "system"],
  [311, "Change HP", "system"],
  [312, "Change MP", "system"],
  [313, "Change State", "system"],
  [314, "Recover All", "system"],
  [315, "Change EXP", "system"],
  [316, "Change Level", "system"],
  [317, "Change Parameters", "system"],
  [318, "Change Skills", "system"],
  [319, "Change Equipment", "system"],
  [320, "Change Actor Name", "system"],
  [321, "Change Actor Class", "system"],
  [322, "Change Actor Graphic", "system"],
  [331, "Change Enemy HP", "system"],
  [332, "Change Enemy MP", "system"],
  [333, "Change Enemy State", "system"],
  [334, "Enemy Recover All", "system"],
  [335, "Enemy Appear", "system"],
  [336, "Enemy Transform", "system"],
  [337, "Show Battle Animation", "system"],
  [338, "Deal Damage", "system"],
  [339, "Force Action", "system"],
  [340, "Abort Battle", "system"],
  [351, "Open Menu Screen", "system"],
  [352, "Open Save Screen", "system"],
  [353, "Game Over", "system"],
  [354, "Return to Title Screen", "system"],
  [355, "Script Call", "system"],
  [401, "Text Line", "messages"],
  [402, "When", "messages"],
  [403, "When Cancel", "messages"],
  [404, "End Choice", "messages"],
  [405, "Scrolling Text Line", "messages"],
  [408, "Comment Line", "flow"],
  [411, "Else", "flow"],
  [412, "End Branch", "flow"],
  [413, "Repeat Above", "flow"],
  [505, "Route Step", "movement"],
  [509, "Route Step", "movement"],
  [601, "If Win", "system"],
  [602, "If Escape", "system"],
  [603, "If Lose", "system"],
  [604, "End Battle Branch", "system"],
  [605, "Shop Goods Line", "system"],
  [655, "Script Line", "system"],
];

/** Every code that has an entry, in ascending code order. */
export const COMMAND_CATALOG: ReadonlyMap<number, CommandInfo> = new Map(
  CATALOG_ROWS.map(([code, english, category]) => [code, entry(code, english, category)]),
);

type XpRow = [code: number, english: string, category: CommandCategory, ownKey: boolean];

const XP_ROWS: XpRow[] = [
  [104, "Change Text Options", "messages", true],
  [105, "Button Input Processing", "messages", true],
  [106, "Wait", "screen_audio", false],
  [116, "Erase Event", "movement", false],
  [202, "Set Event Location", "movement", true],
  [203, "Scroll Map", "movement", true],
  [204, "Change Map Settings", "movement", true],
  [205, "Change Fog Tone", "movement", true],
  [206, "Change Fog Opacity", "movement", true],
  [207, "Show Animation", "movement", false],
  [208, "Change Transparency", "movement", false],
  [209, "Set Movement Route", "movement", false],
  [210, "Wait for Move's Completion", "movement", false],
  [221, "Prepare for Transition", "screen_audio", true],
  [222, "Execute Transition", "screen_audio", true],
  [312, "Change SP", "system", true],
  [332, "Change Enemy SP", "system", true],
  [509, "Route Step", "movement", false],
];

/** The entries that replace the catalogue's on XP. */
export const XP_COMMAND_OVERRIDES: ReadonlyMap<number, CommandInfo> = new Map(
  XP_ROWS.map(([code, english, category, ownKey]) => [
    code,
    entry(code, english, category, ownKey ? `commands.xp_code_${code}` : `commands.code_${code}`),
  ]),
);

/** Lines that only continue or close a command; they are never offered for insertion. */
export const CONTINUATION_CODES: ReadonlySet<number> = new Set([
  401, 402, 403, 404, 405, 408, 411, 412, 413, 505, 509, 601, 602, 603, 604, 605, 655,
]);

const NOT_ON_XP = [211, 212, 213, 214, 230, 243, 244];
const ONLY_ON_XP = [106, 116, 131, 132, 133, 134, 135, 136, 207, 208, 209, 210, 247, 248];

function codeText(code: unknown): string {
  if (typeof code === "number" || typeof code === "string") return String(code);
  return "?";
}

/** The entry of a code; a code without one gets a "Command #" entry of the system category. */
export function getCommandInfo(code: unknown, engineType?: EngineType): CommandInfo {
  if (typeof code === "number") {
    const info = (engineType === "xp" && XP_COMMAND_OVERRIDES.get(code)) || COMMAND_CATALOG.get(code);
    if (info) return info;
  }
  // Made once: its text stays as it was when the entry was made.
  return Object.freeze({
    code: typeof code === "number" ? code : Number.NaN,
    category: "system" as const,
    name: catalogueFormat("commands.genericCommand", "Command #{{code}}", { code: codeText(code) }),
  });
}

/** The commands the insert dialog offers on an engine, by code. */
export function listAddableCommands(engineType?: EngineType): CommandInfo[] {
  const dropped = new Set(engineType === "xp" ? NOT_ON_XP : ONLY_ON_XP);
  const codes = [...COMMAND_CATALOG.keys()].filter(
    (code) => code !== 0 && !CONTINUATION_CODES.has(code) && !dropped.has(code),
  );
  return codes.sort((a, b) => a - b).map((code) => getCommandInfo(code, engineType));
}

// The maps derived from a file list, kept per list (a long command list asks for them per line).
const mapsOfFiles = new WeakMap<readonly unknown[], { length: number; maps: NamedEntry[] }>();

function mapsFromFiles(files: readonly unknown[]): NamedEntry[] {
  const cached = mapsOfFiles.get(files);
  if (cached && cached.length === files.length) return cached.maps;
  const maps: NamedEntry[] = [];
  for (const file of files) {
    if (typeof file !== "string") continue;
    const digits = file.replace(/\D/g, "");
    const id = digits === "" ? 0 : Number(digits);
    if (id > 0) maps.push({ id, name: file.replace(".yaml", "") });
  }
  maps.sort((a, b) => a.id - b.id);
  mapsOfFiles.set(files, { length: files.length, maps });
  return maps;
}

/** The maps a context knows: its own list, else one per map file. */
export function listContextMaps(context: CommandContext | null | undefined): readonly NamedEntry[] {
  const maps: unknown = context?.maps;
  if (Array.isArray(maps) && maps.length > 0) return maps as NamedEntry[];
  const files: unknown = context?.mapFiles;
  if (Array.isArray(files) && files.length > 0) return mapsFromFiles(files);
  return [];
}
