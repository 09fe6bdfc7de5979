// New pages, conditions and graphics. XP reads character_hue, opacity and blend_type for every
// event sprite and a page's always_on_top, so a new XP object must carry them (the engine tag
// table has them); XP has no character_index or priority_type. Every engine reads each id of a
// condition whose flag is on, so a condition holds all of its class's keys.
import { objectDefaults, withObjectDefaults } from "../../foundation/model/engineTags";
import type { EngineType } from "../../foundation/model/engineType";
import { isRecord } from "../../foundation/model/plainRecord";
import { defaultMoveRoute } from "../motion/moveCommands";
import { endCommand } from "./commands";
import type { EventGraphic, EventPage } from "./eventTypes";

/** The page of a new event: one end command, the default route, the engine's page keys. */
export function defaultEventPage(engine: EngineType): EventPage {
  const page: EventPage = {
    condition: objectDefaults(engine, "condition"),
    graphic: { tile_id: 0, character_name: "", character_index: 0, direction: 2, pattern: 1 },
    move_type: 0,
    move_speed: 3,
    move_frequency: 3,
    move_route: routeFor(engine),
    walk_anime: true,
    step_anime: false,
    direction_fix: false,
    through: false,
    priority_type: 1,
    trigger: 0,
    list: [endCommand()],
  };
  if (engine === "xp") delete page.priority_type;
  return withObjectDefaults(engine, "page", { ...page, graphic: xpLess(engine, page.graphic as EventGraphic) });
}

// XP's route has no wait flag.
function routeFor(engine: EngineType) {
  const { wait: _unused, ...xpRoute } = defaultMoveRoute();
  return engine === "xp" ? xpRoute : defaultMoveRoute();
}

function xpLess(engine: EngineType, graphic: EventGraphic): EventGraphic {
  if (engine !== "xp") return graphic;
  const { character_index: _unused, ...rest } = graphic;
  return rest;
}

/** The graphic given to a page without one, and to every ghost page. */
export function blankGraphic(engine: EngineType): EventGraphic {
  const graphic: EventGraphic = { tile_id: 0, character_name: "", character_index: 0, direction: 2, pattern: 0 };
  return withObjectDefaults(engine, "graphic", xpLess(engine, graphic));
}

/**
 * A page's condition with every key of the engine's class: missing or null keys get their
 * defaults, the others stay. A page without one gets the default condition; a value that is no
 * mapping is left as it is.
 */
export function completeCondition(engine: EngineType, condition: unknown): unknown {
  if (condition != null && !isRecord(condition)) return condition;
  const defaults = objectDefaults(engine, "condition");
  if (condition == null && Object.keys(defaults).length === 0) return condition;
  const full: Record<string, unknown> = { ...(condition ?? {}) };
  for (const [key, fallback] of Object.entries(defaults)) if (full[key] == null) full[key] = fallback;
  return full;
}
