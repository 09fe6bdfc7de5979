// The runner's settings file: read whole, edited key by key, written back with every other key
// (or created with the settings as shown when the project has none).
import type { EngineType } from "../../foundation/model";

export type MkxpConfig = Record<string, unknown>;

export const MKXP_FILE = "mkxp.json";

/** The script-engine version an engine's games run on. */
function defaultRgssVersion(engineType: EngineType): number {
  if (engineType === "xp") return 1;
  if (engineType === "vxace") return 3;
  return 2;
}

export function defaultMkxpConfig(engineType: EngineType): MkxpConfig {
  return {
    rgssVersion: defaultRgssVersion(engineType),
    fullscreen: true,
    fixedAspectRatio: true,
    smoothScaling: 2,
    enableReset: false,
    enableSettings: true,
  };
}

/** Parses the file; anything but a JSON object is refused. */
export function parseMkxpConfig(text: string): MkxpConfig {
  const value: unknown = JSON.parse(text);
  if (typeof value !== "object" || value === null || Array.isArray(value)) {
    throw new Error("mkxp.json does not hold a JSON object");
  }
  return value as MkxpConfig;
}

export function formatMkxpConfig(config: MkxpConfig): string {
  return JSON.stringify(config, null, 4);
}

export function withoutKey(config: MkxpConfig, key: string): MkxpConfig {
  const { [key]: _left, ...rest } = config;
  void _left;
  return rest;
}

export function snapshotOf(config: MkxpConfig): string {
  return JSON.stringify(config);
}

/** The version the settings show: the file's, or the engine's when missing or 0. */
export function shownRgssVersion(config: MkxpConfig, engineType: EngineType): number {
  const value = config.rgssVersion;
  return typeof value === "number" && value !== 0 ? value : defaultRgssVersion(engineType);
}

export function shownScaling(config: MkxpConfig): number {
  return typeof config.smoothScaling === "number" ? config.smoothScaling : 1;
}
