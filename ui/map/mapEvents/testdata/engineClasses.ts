// Test oracle: the classes the engine needs at every place of a map's events, written out per
// engine from what the game reads (not from the tag table the code uses), as short tags by path.
import { commandCode, type EngineType } from "../../../foundation/model";

type Plain = unknown;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

function sound(engine: EngineType, kind: "BGM" | "BGS" | "ME" | "SE"): string {
  return engine === "xp" ? "AudioFile" : kind;
}

const join = (path: string, key: string | number) => (path ? `${path}.${key}` : String(key));

/** Short tags ("Event::Page", "AudioFile", "sym") the engine needs under a map's `events`. */
export function engineClassesOfMap(
  engine: EngineType,
  map: Plain,
  binaryPaths: readonly string[] = [],
): Record<string, string> {
  const out: Record<string, string> = {};
  const put = (path: string, value: unknown, tag: string) => {
    if (isRecord(value)) out[path] = tag;
  };
  const route = (path: string, value: unknown) => {
    put(path, value, "MoveRoute");
    if (!isRecord(value) || !Array.isArray(value.list)) return;
    value.list.forEach((step, i) => moveCommand(join(join(path, "list"), i), step));
  };
  const moveCommand = (path: string, value: unknown) => {
    put(path, value, "MoveCommand");
    if (isRecord(value) && value.code === 44 && Array.isArray(value.parameters))
      put(join(path, "parameters.0"), value.parameters[0], sound(engine, "SE"));
  };
  const command = (path: string, value: unknown) => {
    put(path, value, "EventCommand");
    if (!isRecord(value)) return;
    const code = commandCode(value);
    const key = "p" in value ? "p" : "parameters";
    const p = value[key];
    if (!Array.isArray(p)) return;
    const at = (i: number) => join(join(path, key), i);
    const routeCode = engine === "xp" ? 209 : 205;
    const stepCode = engine === "xp" ? 509 : 505;
    if (code === routeCode) route(at(1), p[1]);
    if (code === stepCode) moveCommand(at(0), p[0]);
    if (code === 241 || code === 132) put(at(0), p[0], sound(engine, "BGM"));
    if (code === 250) put(at(0), p[0], sound(engine, "SE"));
    if (code === 236 && engine === "vxace" && typeof p[0] === "string") out[at(0)] = "sym";
  };
  const page = (path: string, value: unknown) => {
    put(path, value, "Event::Page");
    if (!isRecord(value)) return;
    put(join(path, "condition"), value.condition, "Event::Page::Condition");
    put(join(path, "graphic"), value.graphic, "Event::Page::Graphic");
    if (isRecord(value.move_route)) route(join(path, "move_route"), value.move_route);
    if (Array.isArray(value.list)) value.list.forEach((c, i) => command(join(join(path, "list"), i), c));
  };
  const events = isRecord(map) ? map.events : undefined;
  if (isRecord(events)) {
    for (const [id, event] of Object.entries(events)) {
      const path = join("events", id);
      put(path, event, "Event");
      if (isRecord(event) && Array.isArray(event.pages))
        event.pages.forEach((p, i) => page(join(join(path, "pages"), i), p));
    }
  }
  for (const path of binaryPaths) out[path] = "!binary";
  return out;
}
