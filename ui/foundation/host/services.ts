// Command services: one asynchronous wrapper per host command, with the file and image caches,
// the sheet searches, the page's own engine guess and the substitute answers of browser mode.

import { errorText, hostBridge, invokeHost, isDesktopMode } from "./bridge";
import type { EngineType } from "../model/engineType";
import { i18n } from "../page/i18n";
import { isMapFileName } from "../model/mapFiles";
import { ProjectCache } from "./projectCache";
import { SharedReads } from "./sharedReads";
import { valuesCall, type ValueEntry } from "./values/hostValues";

export { askYesNo, errorText, isDesktopMode } from "./bridge";
export type { EngineType } from "../model/engineType";

export interface ScriptFileEntry {
  filename: string;
  is_empty: boolean;
}

export interface ProjectSyncStatus {
  has_yaml: boolean;
  has_data: boolean;
  rvdata_newer: boolean;
  newest_data_file?: string | null;
  newest_data_time?: number | null;
  newest_yaml_time?: number | null;
  engine_type: EngineType;
}

export interface PlaytestStatus {
  available: boolean;
  runner_name: string | null;
  runner_type: string | null;
  /** The runner's full path, null when none was found. */
  runner_path: string | null;
  /** The project brought the runner (its mkxp.json, its folder or the folders beside it). */
  runner_from_project: boolean;
}

export type RvpackerAction = "pack" | "unpack" | (string & {});

export interface TilesetImage {
  sheetName: string;
  img: HTMLImageElement;
}

interface ParallaxForm {
  ext: string;
  mime: "image/jpeg" | "image/png";
}

// The project being opened, while its first screen reads what it shows first.
let openingProject: string | null = null;
let openingRun = 0;
const opening = () => openingProject;

// Page-lifetime caches; emptied by clearProjectCaches, single entries dropped by writes.
const base64Cache = new ProjectCache<string>(opening);
const tilesetPathCache = new ProjectCache<string>(opening);
const imageCache = new ProjectCache<HTMLImageElement>(opening);
const parallaxFormCache = new ProjectCache<ParallaxForm>(opening);
const caches = [base64Cache, tilesetPathCache, imageCache, parallaxFormCache];
// Reads and image loads of one file that overlap share one answer; while a project opens, its file
// texts and Base64 answers (found or not) are also kept until the opening ends.
const textReads = new SharedReads<string>();
const base64Reads = new SharedReads<string>();
const imageLoads = new SharedReads<HTMLImageElement | null>();

// The files written into each project during this run, in order (the shell packs before a
// playtest after any write; the search brings its index up to date with them).
interface LoggedWrite {
  relativePath: string;
  /** The write has answered (or failed): a read that starts now sees what it left. */
  ended: boolean;
}
const writeLogs = new Map<string, LoggedWrite[]>();

/** Whether a read failed because the file is not there (the host's "File does not exist: …"). */
export function isMissingFileError(error: unknown): boolean {
  return errorText(error).startsWith("File does not exist:");
}

function fileKey(projectPath: string, relativePath: string): string {
  return `${projectPath}:${relativePath}`;
}

// ---------------------------------------------------------------- dialogs and opener

export async function selectProjectDirectory(defaultPath = ""): Promise<string | null> {
  if (!isDesktopMode()) return null;
  const options: Record<string, unknown> = {
    directory: true,
    multiple: false,
    title: i18n.t("header.selectProjectDirectory"),
  };
  if (defaultPath) options.defaultPath = defaultPath;
  try {
    const answer = await invokeHost<unknown>("plugin:dialog|open", { options });
    return typeof answer === "string" && answer !== "" ? answer : null;
  } catch (error) {
    console.error("Error opening directory dialog:", error);
    return null;
  }
}

export async function openExternalUrl(url: string): Promise<void> {
  if (isDesktopMode()) {
    try {
      await invokeHost("plugin:opener|open_url", { url });
      return;
    } catch (error) {
      console.error("Failed to open link with the system opener:", error);
    }
  }
  window.open(url, "_blank", "noopener,noreferrer");
}

export async function openProjectFolder(projectPath: string): Promise<void> {
  if (!projectPath || !isDesktopMode()) return;
  const attempts: Array<() => Promise<unknown>> = [
    () => invokeHost("open_project_folder", { projectPath }),
    () => invokeHost("plugin:opener|open_path", { path: projectPath }),
    () => invokeHost("plugin:opener|reveal_item_in_dir", { paths: [projectPath] }),
  ];
  let lastError: unknown;
  for (const attempt of attempts) {
    try {
      await attempt();
      return;
    } catch (error) {
      lastError = error;
    }
  }
  console.error("Failed to open project folder:", lastError);
}

// ---------------------------------------------------------------- project commands

export async function getDefaultProjectPath(): Promise<string | null> {
  if (!isDesktopMode()) return null;
  try {
    const answer = await invokeHost<unknown>("get_default_project_path");
    return typeof answer === "string" ? answer : null;
  } catch (error) {
    console.error("Failed to get default project path:", error);
    return null;
  }
}

const BROWSER_YAML_FILES = [
  "Items.yaml",
  "Weapons.yaml",
  "Armors.yaml",
  "Actors.yaml",
  "Classes.yaml",
  "Skills.yaml",
  "Enemies.yaml",
  "States.yaml",
  "CommonEvents.yaml",
  "System.yaml",
];

export async function listYamlFiles(projectPath: string): Promise<string[]> {
  if (!isDesktopMode()) return [...BROWSER_YAML_FILES];
  return invokeHost<string[]>("list_yaml_files", { projectPath });
}

const BROWSER_SCRIPT_FILES: ScriptFileEntry[] = [
  { filename: "0001_Cache.rb", is_empty: false },
  { filename: "0002_Game_Actor.rb", is_empty: false },
  { filename: "0003_Separator.rb", is_empty: true },
  { filename: "0004_Game_Map.rb", is_empty: false },
  { filename: "0005_Game_Player.rb", is_empty: false },
  { filename: "0006_Main.rb", is_empty: false },
];

export async function listScriptFiles(projectPath: string): Promise<ScriptFileEntry[]> {
  if (!isDesktopMode()) return BROWSER_SCRIPT_FILES.map((entry) => ({ ...entry }));
  return invokeHost<ScriptFileEntry[]>("list_script_files", { projectPath });
}

export async function listProjectFiles(projectPath: string, subDir: string): Promise<string[]> {
  if (!isDesktopMode()) return [];
  try {
    return await invokeHost<string[]>("list_project_files", { projectPath, subDir });
  } catch {
    return [];
  }
}

export async function readProjectFile(projectPath: string, relativePath: string): Promise<string> {
  if (!isDesktopMode()) throw "File reading is only supported in desktop mode.";
  return textReads.read(
    projectPath,
    fileKey(projectPath, relativePath),
    () => readFromHost(projectPath, relativePath),
    isMissingFileError,
  );
}

/**
 * Many YAML files read and parsed by the host at once, as plain values (values/hostValues.ts), one
 * answer per path in the order asked; `leaveOutRootKeys` are left out of each file's root.
 */
export async function readProjectValues(
  projectPath: string,
  relativePaths: readonly string[],
  leaveOutRootKeys: readonly string[],
): Promise<ValueEntry[]> {
  if (!isDesktopMode())
    return relativePaths.map(() => ({ unreadable: "File reading is only supported in desktop mode." }));
  return invokeHost<ValueEntry[]>("read_project_values", valuesCall(projectPath, relativePaths, leaveOutRootKeys));
}

// Map files are the texts that grow to tens of megabytes.
const readsOffThread = (relativePath: string) =>
  relativePath.startsWith("YAML/") && isMapFileName(relativePath.slice("YAML/".length));

/**
 * One `read_project_file` call. A map's answer is received, inflated and parsed on the large-text
 * worker where there is one, so the page only takes the finished text; it answers and fails alike.
 */
async function readFromHost(projectPath: string, relativePath: string): Promise<string> {
  const args = { projectPath, relativePath };
  const bridge = hostBridge();
  if (!bridge?.lendChannel || !readsOffThread(relativePath)) {
    return invokeHost<string>("read_project_file", args);
  }
  const { callOffThread } = await import("./largeTextClient");
  const call = { kind: "invoke", cmd: "read_project_file", args } as const;
  try {
    return (await callOffThread(bridge, call, () => bridge.invoke("read_project_file", args))) as string;
  } catch (error) {
    throw errorText(error);
  }
}

/**
 * While a project opens, each of its files is read once: later reads get the answer the first
 * read got (a missing file too), and emptying the caches keeps what was cached for it, until the
 * returned function ends the opening. A write reads the file afresh.
 */
export function shareReadsWhileOpening(projectPath: string): () => void {
  const run = ++openingRun;
  openingProject = projectPath;
  for (const cache of caches) cache.openingEnded();
  const endTexts = textReads.keepWhileOpening(projectPath);
  const endBase64 = base64Reads.keepWhileOpening(projectPath);
  return () => {
    endTexts();
    endBase64();
    if (run !== openingRun) return;
    openingProject = null;
    for (const cache of caches) cache.openingEnded();
  };
}

/** How a write's bytes reach the host: the page's own call, or a worker's write of a text it holds. */
export type WriteRoute<T> = () => Promise<T>;

/**
 * Every write into the project, whichever route its bytes take, with the page's one record of it:
 * before the write, the file's cached reads are dropped and the write is logged; once the route
 * has answered or failed, the write is marked ended. The route's answer or rejection is the caller's.
 */
export async function writeProjectFileBy<T>(
  projectPath: string,
  relativePath: string,
  route: WriteRoute<T>,
): Promise<T> {
  const key = fileKey(projectPath, relativePath);
  base64Cache.delete(key);
  imageCache.delete(key);
  textReads.forget(key);
  base64Reads.forget(key);
  imageLoads.forget(key);
  const log = writeLogs.get(projectPath) ?? [];
  const write: LoggedWrite = { relativePath, ended: false };
  log.push(write);
  writeLogs.set(projectPath, log);
  try {
    return await route();
  } finally {
    write.ended = true;
  }
}

export function writeProjectFile(projectPath: string, relativePath: string, content: string): Promise<void> {
  return writeProjectFileBy(projectPath, relativePath, async () => {
    if (!isDesktopMode()) {
      console.log("Mock write to:", relativePath, content.length, "bytes");
      return;
    }
    await invokeHost("write_project_file", { projectPath, relativePath, content });
  });
}

/** How many writes the page has made (or tried) into the project since it loaded. */
export function projectWriteCount(projectPath: string): number {
  return writeLogs.get(projectPath)?.length ?? 0;
}

/**
 * How many of the first writes have all answered: a read that starts now may miss what a later
 * one (still under way) writes, so a reader that keeps what it read reads those files again.
 */
export function settledWriteCount(projectPath: string): number {
  const log = writeLogs.get(projectPath) ?? [];
  const open = log.findIndex((write) => !write.ended);
  return open < 0 ? log.length : open;
}

/** The relative paths of the writes after the first `count`, in order. */
export function projectWritesSince(projectPath: string, count: number): readonly string[] {
  return (writeLogs.get(projectPath) ?? []).slice(count).map((write) => write.relativePath);
}

export async function readFileBase64(projectPath: string, relativePath: string): Promise<string> {
  if (!isDesktopMode()) return "";
  const key = fileKey(projectPath, relativePath);
  const cached = base64Cache.get(key);
  if (cached !== undefined) return cached;
  return base64Reads.read(
    projectPath,
    key,
    async () => {
      const text = await invokeHost<string>("read_file_base64", { projectPath, relativePath });
      if (typeof text === "string" && text !== "") base64Cache.set(key, text);
      return typeof text === "string" ? text : "";
    },
    isMissingFileError,
  );
}

/** Empties the caches, but for what the project being opened has cached since its opening began. */
export function clearProjectCaches(): void {
  for (const cache of caches) cache.clear();
}

export async function runRvpacker(
  action: RvpackerAction,
  projectPath: string,
  database?: string | null,
): Promise<string> {
  if (!isDesktopMode()) return `Simulated ${action} on ${database || "all"}`;
  return invokeHost<string>("run_rvpacker", { action, projectPath, database: database || null });
}

export async function checkPlaytestStatus(projectPath: string): Promise<PlaytestStatus> {
  const substitute: PlaytestStatus = {
    available: false,
    runner_name: null,
    runner_type: null,
    runner_path: null,
    runner_from_project: false,
  };
  if (!isDesktopMode()) return substitute;
  try {
    return await invokeHost<PlaytestStatus>("check_playtest_status", { projectPath });
  } catch (error) {
    console.error("Failed to check playtest status:", error);
    return substitute;
  }
}

/** `approvedRunnerPath`: the runner the project brought that the user said yes to. */
export async function runPlaytest(projectPath: string, approvedRunnerPath: string | null = null): Promise<string> {
  if (!isDesktopMode()) return "Simulated playtest launched.";
  return invokeHost<string>("run_playtest", { projectPath, approvedRunnerPath });
}

export async function checkProjectSync(projectPath: string): Promise<ProjectSyncStatus> {
  const substitute: ProjectSyncStatus = {
    has_yaml: true,
    has_data: false,
    rvdata_newer: false,
    engine_type: "vxace",
  };
  if (!isDesktopMode()) return substitute;
  try {
    return await invokeHost<ProjectSyncStatus>("check_project_sync", { projectPath });
  } catch (error) {
    console.error("Failed to check project sync:", error);
    return substitute;
  }
}

export async function dismissProjectSync(projectPath: string): Promise<void> {
  if (!isDesktopMode()) return;
  try {
    await invokeHost("dismiss_project_sync", { projectPath });
  } catch (error) {
    console.error("Failed to dismiss project sync:", error);
  }
}

// ---------------------------------------------------------------- engine guess

/** The host's engine type, or the page's own guess from the YAML files when it cannot tell. */
export async function detectEngineType(projectPath: string): Promise<EngineType> {
  if (!projectPath) return "unknown";
  const sync = await checkProjectSync(projectPath);
  if (sync.engine_type && sync.engine_type !== "unknown") return sync.engine_type;
  try {
    const files = await listYamlFiles(projectPath);
    const hasTilesets = files.includes("Tilesets.yaml");
    if (files.includes("System.yaml")) {
      const system = await readProjectFile(projectPath, "YAML/System.yaml");
      if (system.includes("words:") || system.includes("magic_number:")) return "xp";
      if (system.includes("terms:") || hasTilesets) return "vxace";
    } else if (hasTilesets) {
      return "vxace";
    }
  } catch {
    // An unreadable listing or System.yaml leaves the default guess.
  }
  return "vx";
}

// ---------------------------------------------------------------- images

/** Decodes a data URL into a drawable image; null when the data is not an image. */
export function decodeImage(dataUrl: string): Promise<HTMLImageElement | null> {
  return new Promise((resolve) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => resolve(null);
    img.src = dataUrl;
  });
}

function dataUrl(mime: string, base64: string): string {
  return `data:${mime};base64,${base64}`;
}

export async function loadImage(
  projectPath: string,
  path: string,
  mime = "image/png",
): Promise<HTMLImageElement | null> {
  if (!isDesktopMode()) return null;
  const key = fileKey(projectPath, path);
  const cached = imageCache.get(key);
  if (cached) return cached;
  return imageLoads.read(projectPath, key, async () => {
    const text = await readFileBase64(projectPath, path);
    if (!text) return null;
    const img = await decodeImage(dataUrl(mime, text));
    if (img) imageCache.set(key, img);
    return img;
  });
}

function tilesetCandidates(name: string, fallback: string): string[] {
  const paths: string[] = [];
  if (name) {
    paths.push(
      `Graphics/Tilesets/${name}.png`,
      `Graphics/Tilesets/${name}`,
      `Graphics/System/${name}.png`,
      `Graphics/System/${name}`,
    );
  }
  if (fallback) {
    paths.push(`Graphics/System/${fallback}.png`, `Graphics/Tilesets/${fallback}.png`);
  }
  return paths;
}

/** Base64 text of a tileset sheet found by name (or its fallback), or empty text. */
export async function findTilesetSheet(projectPath: string, name: string, fallback = ""): Promise<string> {
  if (!isDesktopMode() || !projectPath || (!name && !fallback)) return "";
  const pathKey = `${projectPath}:${name}:${fallback}`;
  const remembered = tilesetPathCache.get(pathKey);
  if (remembered !== undefined) return readFileBase64(projectPath, remembered);
  for (const path of tilesetCandidates(name, fallback)) {
    let text: string;
    try {
      text = await readFileBase64(projectPath, path);
    } catch {
      continue;
    }
    if (text) {
      tilesetPathCache.set(pathKey, path);
      return text;
    }
  }
  return "";
}

export async function loadTilesetImage(projectPath: string, name: string, fallback = ""): Promise<TilesetImage | null> {
  if (!isDesktopMode()) return null;
  const key = `${projectPath}:tileset:${name || fallback}`;
  const cached = imageCache.get(key);
  if (cached) return { sheetName: name, img: cached };
  const img = await imageLoads.read(projectPath, `${key}:${fallback}`, async () => {
    const text = await findTilesetSheet(projectPath, name, fallback);
    if (!text) return null;
    const decoded = await decodeImage(dataUrl("image/png", text));
    if (decoded) imageCache.set(key, decoded);
    return decoded;
  });
  return img ? { sheetName: name, img } : null;
}

export async function loadCharacterImage(projectPath: string, name: string): Promise<HTMLImageElement | null> {
  if (!isDesktopMode()) return null;
  const key = `${projectPath}:char:${name}`;
  const cached = imageCache.get(key);
  if (cached) return cached;
  const img = await loadImage(projectPath, `Graphics/Characters/${name}.png`);
  if (img) imageCache.set(key, img);
  return img;
}

const PARALLAX_SUFFIXES = ["", ".png", ".PNG", ".jpg", ".JPG", ".jpeg", ".JPEG"];

function parallaxMime(suffix: string, base64: string): ParallaxForm["mime"] {
  const lower = suffix.toLowerCase();
  if (lower === ".jpg" || lower === ".jpeg" || base64.startsWith("/9j/")) return "image/jpeg";
  return "image/png";
}

export async function loadParallaxImage(projectPath: string, name: string): Promise<HTMLImageElement | null> {
  if (!isDesktopMode() || !name.trim()) return null;
  const key = `${projectPath}:parallax:${name}`;
  const cached = imageCache.get(key);
  if (cached) return cached;
  const base = `Graphics/Parallaxes/${name}`;
  const form = parallaxFormCache.get(key);
  if (form) {
    const img = await loadImage(projectPath, base + form.ext, form.mime);
    if (img) {
      imageCache.set(key, img);
      return img;
    }
  }
  for (const suffix of PARALLAX_SUFFIXES) {
    let text: string;
    try {
      text = await readFileBase64(projectPath, base + suffix);
    } catch {
      continue;
    }
    if (!text) continue;
    const mime = parallaxMime(suffix, text);
    parallaxFormCache.set(key, { ext: suffix, mime });
    const img = await decodeImage(dataUrl(mime, text));
    if (img) imageCache.set(key, img);
    return img;
  }
  return null;
}
