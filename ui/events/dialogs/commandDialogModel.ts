// What the command dialogs decide apart from the screen: what the insert dialog shows for a
// filter, the screen size of an engine, and which form edits a code.
import { matchesIdQuery, type EngineType } from "../../foundation/model";
import type { CommandCategory, CommandInfo } from "../catalogue/commandCatalog";
import { isRouteCommand } from "../structure/structureTables";

export type CategoryTab = "all" | CommandCategory;

/** The commands a tab and a filter show: by name, or by code ("#10" matches 10, 101, 210 ...). */
export function filterCommands(commands: readonly CommandInfo[], tab: CategoryTab, filter: string): CommandInfo[] {
  const text = filter.trim().toLowerCase();
  return commands.filter((info) => {
    if (tab !== "all" && info.category !== tab) return false;
    if (text === "") return true;
    return info.name.toLowerCase().includes(text) || matchesIdQuery(info.code, text, 3);
  });
}

export function getScreenSize(engineType?: EngineType | null): { width: number; height: number } {
  return engineType === "xp" ? { width: 640, height: 480 } : { width: 544, height: 416 };
}

export type CommandForm =
  | "textLine"
  | "showText"
  | "selfSwitch"
  | "switches"
  | "variables"
  | "wait"
  | "picture"
  | "commonEvent"
  | "transfer"
  | "route"
  | "audio"
  | "script"
  | "generic";

/** The form that edits a command: the first rule that matches. */
export function commandForm(code: unknown, p: readonly unknown[], engineType?: EngineType | null): CommandForm {
  if (typeof code !== "number") return "generic";
  if (code === 401 || code === 405 || (code === 101 && (engineType === "xp" || p.length <= 1))) return "textLine";
  switch (code) {
    case 101:
      return "showText";
    case 123:
      return "selfSwitch";
    case 121:
      return "switches";
    case 122:
      return "variables";
    case 230:
    case 106:
      return "wait";
    case 231:
      return "picture";
    case 117:
      return "commonEvent";
    case 201:
      return "transfer";
    case 241:
    case 245:
    case 249:
    case 250:
      return "audio";
    case 355:
    case 655:
      return "script";
    default:
      return isRouteCommand(code, engineType) ? "route" : "generic";
  }
}
