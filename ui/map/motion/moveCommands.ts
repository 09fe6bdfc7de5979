// New move commands and routes, and the one-line text of a move command.

import en from "../../locales/en.json";
import type { EngineType } from "../../foundation/model";

export interface MoveCommand {
  code: number;
  parameters: unknown[];
}

export interface MoveRoute {
  repeat: boolean;
  skippable: boolean;
  wait: boolean;
  list: MoveCommand[];
}

/** A sound as a plain mapping; its class tag is added when a document is written. */
export interface MoveSound {
  name: string;
  volume: number;
  pitch: number;
}

export function defaultMoveCommand(code: number): MoveCommand {
  switch (code) {
    case 14:
      return { code, parameters: [0, 0] };
    case 15:
      return { code, parameters: [60] };
    case 27:
    case 28:
      return { code, parameters: [1] };
    case 29:
      return { code, parameters: [4] };
    case 30:
      return { code, parameters: [3] };
    case 41:
      return { code, parameters: ["", 0] };
    case 42:
      return { code, parameters: [255] };
    case 43:
      return { code, parameters: [0] };
    case 44:
      return { code, parameters: [{ name: "", volume: 80, pitch: 100 } satisfies MoveSound] };
    case 45:
      return { code, parameters: [""] };
    default:
      return { code, parameters: [] };
  }
}

export function defaultMoveRoute(): MoveRoute {
  return { repeat: true, skippable: false, wait: false, list: [{ code: 0, parameters: [] }] };
}

export type Translate = (key: string, options?: Record<string, unknown>) => string;

export interface MoveSummaryContext {
  /** Switch names by id (System's list, index = id). */
  switches?: ArrayLike<string | null | undefined> | Readonly<Record<number, string | null | undefined>>;
  /** XP counts a route's waits in twentieths of a second, the others in frames at 60 a second. */
  engineType?: EngineType;
}

/** How many units of a route's Wait make a second on the engine. */
export function routeWaitUnitsPerSecond(engineType?: EngineType | null): number {
  return engineType === "xp" ? 20 : 60;
}

const ENGLISH: Readonly<Record<string, string>> = en.moveRoute;

/** The English catalogue texts, for callers without a translate function. */
const englishMoveRouteText: Translate = (key, options = {}) => {
  const text = ENGLISH[key.replace(/^moveRoute\./, "")];
  if (text === undefined) return key;
  return text.replace(/\{\{(\w+)\}\}/g, (_, name: string) => String(options[name] ?? ""));
};

function numberOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

function signed(value: number): string {
  return value > 0 ? `+${value}` : String(value);
}

function switchName(context: MoveSummaryContext | null | undefined, id: number): string {
  const name = (context?.switches as Record<number, unknown> | undefined)?.[id];
  return typeof name === "string" && name !== "" ? ` (${name})` : "";
}

function soundName(value: unknown): string {
  if (value && typeof value === "object" && typeof (value as { name?: unknown }).name === "string") {
    return (value as { name: string }).name;
  }
  return "";
}

function blendKey(blend: unknown): string {
  return blend === 1 ? "blendNameAdd" : blend === 2 ? "blendNameSub" : "blendNameNormal";
}

/** A move command's line in route lists and command summaries. */
export function summarizeMoveCommand(
  command: { code?: unknown; parameters?: unknown } | null | undefined,
  context?: MoveSummaryContext | null,
  translate: Translate = englishMoveRouteText,
): string {
  const t = (key: string, options?: Record<string, unknown>) => translate(`moveRoute.${key}`, options);
  const code = numberOr(command?.code, 0);
  const p = Array.isArray(command?.parameters) ? (command.parameters as unknown[]) : [];
  switch (code) {
    case 0:
      return t("endOfRoute");
    case 14:
      return t("jumpFmt", { x: signed(numberOr(p[0], 0)), y: signed(numberOr(p[1], 0)) });
    case 15: {
      const frames = numberOr(p[0], 60);
      return t("waitFmt", { frames, sec: (frames / routeWaitUnitsPerSecond(context?.engineType)).toFixed(1) });
    }
    case 27:
    case 28: {
      const id = numberOr(p[0], 1);
      return t(code === 27 ? "switchOnFmt" : "switchOffFmt", { id, name: switchName(context, id) });
    }
    case 29:
      return t("speedFmt", { speed: numberOr(p[0], 4) });
    case 30:
      return t("freqFmt", { freq: numberOr(p[0], 3) });
    case 41: {
      const name = typeof p[0] === "string" && p[0] !== "" ? p[0] : t("graphicNone");
      return t("graphicFmt", { name, index: numberOr(p[1], 0) });
    }
    case 42:
      return t("opacityFmt", { opacity: numberOr(p[0], 255) });
    case 43:
      return t("blendFmt", { blend: t(blendKey(p[0])) });
    case 44:
      return t("seFmt", { name: soundName(p[0]) || t("soundNone") });
    case 45: {
      const script = typeof p[0] === "string" ? p[0] : "";
      return t("scriptFmt", { script: script.length > 25 ? `${script.slice(0, 25)}...` : script });
    }
    default: {
      const key = `moveRoute.cmd_${code}`;
      const text = translate(key);
      return text && text !== key ? text : t("unknownCommand", { code });
    }
  }
}
