// Where a project's graphics and sounds live, which files count, how files of one base name are
// grouped, and how a character sheet is cut into poses.

export type AssetType =
  | "bgm"
  | "bgs"
  | "me"
  | "se"
  | "audio"
  | "parallax"
  | "panorama"
  | "title"
  | "character"
  | "face"
  | "battler"
  | "picture"
  | "animation"
  | "tileset"
  | "battleback"
  | "gameover"
  | "icon"
  | "fog"
  | "autotile"
  | "windowskin"
  | "transition";

type SheetEngine = string | undefined;

const ASSET_FOLDERS: Readonly<Record<AssetType, readonly string[]>> = {
  bgm: ["Audio/BGM"],
  bgs: ["Audio/BGS"],
  me: ["Audio/ME"],
  se: ["Audio/SE"],
  audio: ["Audio/BGM", "Audio/BGS", "Audio/ME", "Audio/SE"],
  parallax: ["Graphics/Parallaxes", "Graphics/Panoramas"],
  panorama: ["Graphics/Parallaxes", "Graphics/Panoramas"],
  title: ["Graphics/Titles1", "Graphics/Titles2", "Graphics/Titles"],
  character: ["Graphics/Characters"],
  face: ["Graphics/Faces"],
  battler: ["Graphics/Battlers"],
  picture: ["Graphics/Pictures"],
  animation: ["Graphics/Animations"],
  tileset: ["Graphics/Tilesets", "Graphics/System"],
  battleback: ["Graphics/Battlebacks", "Graphics/Battlebacks1", "Graphics/Battlebacks2"],
  gameover: ["Graphics/Gameovers", "Graphics/System"],
  icon: ["Graphics/Icons"],
  fog: ["Graphics/Fogs"],
  autotile: ["Graphics/Autotiles"],
  windowskin: ["Graphics/Windowskins", "Graphics/System"],
  transition: ["Graphics/Transitions"],
};

export function assetFolders(kind: string): string[] {
  return Object.hasOwn(ASSET_FOLDERS, kind) ? [...ASSET_FOLDERS[kind as AssetType]] : [];
}

/** The folders a picker searches: the caller's own list when it has one. */
export function assetSearchFolders(kind: string, subDirs?: readonly string[]): string[] {
  return subDirs && subDirs.length > 0 ? [...subDirs] : assetFolders(kind);
}

const AUDIO_KINDS = new Set(["bgm", "bgs", "me", "se", "audio"]);
const GRAPHIC_KINDS = new Set([
  "parallax",
  "panorama",
  "title",
  "character",
  "face",
  "battler",
  "picture",
  "animation",
  "tileset",
  "battleback",
  "gameover",
  "icon",
  "fog",
  "autotile",
  "windowskin",
  "transition",
]);

function anyFolderStartsWith(subDirs: readonly string[] | undefined, prefix: string): boolean {
  return (subDirs ?? []).some((dir) => dir.toLowerCase().startsWith(prefix));
}

export function isAudioAssetType(kind: string, subDirs?: readonly string[]): boolean {
  return AUDIO_KINDS.has(kind) || anyFolderStartsWith(subDirs, "audio");
}

export function isGraphicAssetType(kind: string, subDirs?: readonly string[]): boolean {
  if (GRAPHIC_KINDS.has(kind) || anyFolderStartsWith(subDirs, "graphics")) return true;
  return !isAudioAssetType(kind, subDirs);
}

const AUDIO_EXTENSIONS = [".ogg", ".mp3", ".wav", ".mid", ".midi", ".wma", ".m4a", ".aac", ".flac"];
const IMAGE_EXTENSIONS = [".png", ".jpg", ".jpeg", ".bmp", ".webp"];

const AUDIO_RANKS: Readonly<Record<string, number>> = {
  ogg: 1,
  mp3: 2,
  wav: 3,
  m4a: 4,
  flac: 5,
  aac: 6,
  mid: 10,
  midi: 10,
  wma: 11,
};

function extensionOf(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  return dot < 0 ? "" : fileName.slice(dot + 1).toLowerCase();
}

function baseNameOf(fileName: string): string {
  const dot = fileName.lastIndexOf(".");
  return dot < 0 ? fileName : fileName.slice(0, dot);
}

export function imageMimeType(fileName: string): string {
  switch (extensionOf(fileName)) {
    case "jpg":
    case "jpeg":
      return "image/jpeg";
    case "bmp":
      return "image/bmp";
    case "webp":
      return "image/webp";
    case "gif":
      return "image/gif";
    default:
      return "image/png";
  }
}

export function audioMimeType(fileName: string): string {
  switch (extensionOf(fileName)) {
    case "mp3":
      return "audio/mpeg";
    case "wav":
      return "audio/wav";
    case "m4a":
    case "aac":
      return "audio/mp4";
    case "flac":
      return "audio/flac";
    default:
      return "audio/ogg";
  }
}

export function filterAssetFiles(names: readonly string[], audio: boolean): string[] {
  const extensions = audio ? AUDIO_EXTENSIONS : IMAGE_EXTENSIONS;
  return names.filter((name) => {
    if (!name || name.startsWith(".")) return false;
    const lower = name.toLowerCase();
    return extensions.some((ext) => lower.endsWith(ext));
  });
}

export interface AssetFileEntry {
  subDir: string;
  fileName: string;
}

export interface AssetGroup {
  name: string;
  extensions: string[];
  primaryRelativePath: string;
  subDirs: string[];
  isMissing?: true;
}

interface GroupBuilder {
  name: string;
  extensions: Set<string>;
  subDirs: Set<string>;
  primaryRelativePath: string;
  primaryRank: number;
}

const nameCollator = new Intl.Collator(undefined, { sensitivity: "base" });

export function groupAssetFiles(entries: readonly AssetFileEntry[], audio: boolean): AssetGroup[] {
  const groups = new Map<string, GroupBuilder>();
  for (const { subDir, fileName } of entries) {
    if (!fileName || fileName.startsWith(".")) continue;
    const name = baseNameOf(fileName);
    if (!name) continue;
    const ext = extensionOf(fileName);
    const rank = audio ? (AUDIO_RANKS[ext] ?? 50) : 0;
    const path = `${subDir.replace(/\/+$/, "")}/${fileName}`;
    let group = groups.get(name);
    if (!group) {
      group = { name, extensions: new Set(), subDirs: new Set(), primaryRelativePath: path, primaryRank: rank };
      groups.set(name, group);
    } else if (rank < group.primaryRank) {
      group.primaryRelativePath = path;
      group.primaryRank = rank;
    }
    if (ext) group.extensions.add(ext.toUpperCase());
    group.subDirs.add(subDir);
  }
  return [...groups.values()]
    .map((group) => ({
      name: group.name,
      extensions: [...group.extensions].sort(),
      primaryRelativePath: group.primaryRelativePath,
      subDirs: [...group.subDirs].sort(),
    }))
    .sort((a, b) => nameCollator.compare(a.name, b.name));
}

/**
 * The group a stored asset name stands for. Game data names files in whatever letter case
 * its makers' systems allowed, so a name with no exact group takes the first group, in
 * code-unit order, that differs from it only in letter case.
 */
export function findAssetGroup<G extends { name: string }>(groups: readonly G[], name: string): G | undefined {
  const exact = groups.find((group) => group.name === name);
  if (exact) return exact;
  const wanted = name.toLowerCase();
  let found: G | undefined;
  for (const group of groups) {
    if (group.name.toLowerCase() === wanted && (!found || group.name < found.name)) found = group;
  }
  return found;
}

// ---------------------------------------------------------------- character sheets

export interface SheetPose {
  characterIndex: number;
  direction: number;
  pattern: number;
}

export interface SheetCell {
  col: number;
  row: number;
}

function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}

/** Frames per character row: 4 on XP, 3 on the later engines. */
export function sheetPatternCount(engine: SheetEngine): number {
  return engine === "xp" ? 4 : 3;
}

export function isSingleCharacterSheet(name: string, engine: SheetEngine): boolean {
  if (engine === "xp") return true;
  if (!name) return false;
  const base = name.split(/[/\\]/).pop()!.trim();
  const prefix = /^[!$]*/.exec(base)![0];
  return prefix.includes("$");
}

function rowToDirection(row: number): number {
  return row === 1 ? 4 : row === 2 ? 6 : row === 3 ? 8 : 2;
}

function directionToRow(direction: number): number {
  return direction === 4 ? 1 : direction === 6 ? 2 : direction === 8 ? 3 : 0;
}

export function sheetCellToPose(column: number, row: number, single: boolean, engine: SheetEngine): SheetPose {
  const n = sheetPatternCount(engine);
  if (single) {
    return { characterIndex: 0, direction: rowToDirection(clamp(row, 0, 3)), pattern: clamp(column, 0, n - 1) };
  }
  const characterIndex = clamp(Math.floor(row / 4) * 4 + Math.floor(column / n), 0, 7);
  return { characterIndex, direction: rowToDirection(row % 4), pattern: clamp(column % n, 0, n - 1) };
}

export function poseToSheetCell(
  characterIndex: number,
  direction: number,
  pattern: number,
  single: boolean,
  engine: SheetEngine,
): SheetCell {
  const n = sheetPatternCount(engine);
  const rowOffset = directionToRow(direction);
  const p = clamp(pattern, 0, n - 1);
  if (single) return { col: p, row: rowOffset };
  const k = clamp(characterIndex, 0, 7);
  return { col: (k % 4) * 3 + p, row: Math.floor(k / 4) * 4 + rowOffset };
}

/** Columns and rows of frame cells on a sheet. */
export function sheetGrid(single: boolean, engine: SheetEngine): { columns: number; rows: number } {
  return single ? { columns: sheetPatternCount(engine), rows: 4 } : { columns: 12, rows: 8 };
}

export interface FrameRect {
  sx: number;
  sy: number;
  width: number;
  height: number;
}

/** The source rectangle of one pose on a character sheet of the given size. */
export function characterFrame(
  sheetWidth: number,
  sheetHeight: number,
  name: string,
  engine: string | undefined,
  characterIndex: number,
  direction: number,
  pattern: number | undefined,
): FrameRect {
  const xp = engine === "xp";
  const single = isSingleCharacterSheet(name, engine);
  const columns = xp ? 4 : single ? 3 : 12;
  const rows = xp || single ? 4 : 8;
  const width = Math.floor(sheetWidth / columns);
  const height = Math.floor(sheetHeight / rows);
  const lastPattern = xp ? 3 : 2;
  const column = clamp(pattern ?? (xp ? 0 : 1), 0, lastPattern);
  let blockColumn = 0;
  let blockRow = 0;
  if (!single) {
    const k = clamp(characterIndex, 0, 7);
    blockColumn = (k % 4) * 3;
    blockRow = Math.floor(k / 4) * 4;
  }
  return {
    sx: (blockColumn + column) * width,
    sy: (blockRow + directionToRow(direction)) * height,
    width,
    height,
  };
}
