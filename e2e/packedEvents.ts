// Map events as e2e/fixtures/map-events-classes.rb describes them after packing: objects as
// {class, ivars}, Hashes as {hash}, Symbols as {symbol}.
import type { EngineType } from "../ui/foundation/model";

export type Described = { class?: string; [key: string]: unknown };

export interface PackedMap {
  keys: number[];
  events: Record<string, Described>;
  /** The events equal to those of the original map. */
  unchanged: number[];
}

/** Every object (with its class) and Hash anywhere in a described value. */
export function objectsIn(value: unknown, out: Described[] = []): Described[] {
  if (Array.isArray(value)) value.forEach((item) => objectsIn(item, out));
  else if (value && typeof value === "object") {
    if ("class" in value || "hash" in value) out.push(value as Described);
    Object.values(value).forEach((item) => objectsIn(item, out));
  }
  return out;
}

/** The sound classes an engine reads. */
function audioClasses(engine: EngineType): string[] {
  return engine === "xp" ? ["RPG::AudioFile"] : ["RPG::BGM", "RPG::BGS", "RPG::ME", "RPG::SE"];
}

/** The classes of the sounds among the objects that are not the engine's. */
export function foreignSounds(objects: readonly Described[], engine: EngineType): string[] {
  const found = new Set(objects.filter((o) => "volume" in o && "pitch" in o).map((o) => String(o.class)));
  return [...found].filter((name) => !audioClasses(engine).includes(name));
}
