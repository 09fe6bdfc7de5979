// The one-line summary of an event command's parameters, with names from the context.
import { isRecord, commandCode, commandParameters, type EngineType, type CommandContext } from "../../foundation/model";
import { summarizeMoveCommand, type Translate } from "../../map";
import { catalogueText, fillPlaceholders, type PlaceholderValues } from "../catalogue/catalogueText";
import { listContextMaps } from "../catalogue/commandCatalog";
import { compactJsonHead } from "./compactJson";
import {
  entryName,
  findEntry,
  isNonZeroNumber,
  itemName,
  noneText,
  onOff,
  or,
  orElse,
  show,
  summaryText,
  switchName,
  targetText,
  toneParts,
  variableName,
} from "./summaryValues";

type Params = readonly unknown[];
type Context = CommandContext | null | undefined;
type Rule = (p: Params, context: Context, engine: EngineType | undefined) => string;

const COMPARISONS = ["==", ">=", "<=", ">", "<", "!="];
const OPERATORS = ["=", "+=", "-=", "*=", "/=", "%="];

function quoted(value: unknown): string {
  return `"${show(value)}"`;
}

function pick(list: readonly string[], index: unknown): string {
  return (typeof index === "number" && list[index]) || "?";
}

function showText(p: Params, engine: EngineType | undefined): string {
  if (engine === "xp" || (p.length === 1 && typeof p[0] === "string")) return quoted(or(p[0], ""));
  const face = typeof p[0] === "string" && p[0] !== "" ? `${p[0]} (${show(p[1])})` : summaryText("noFace", "No Face");
  const bg =
    p[2] === 1
      ? summaryText("dim", "Dim")
      : p[2] === 2
        ? summaryText("transparent", "Transparent")
        : summaryText("normal", "Normal");
  const pos =
    p[3] === 0
      ? summaryText("top", "Top")
      : p[3] === 1
        ? summaryText("middle", "Middle")
        : summaryText("bottom", "Bottom");
  return summaryText("showTextSetup", "Face: {{face}}, Pos: {{pos}}, Bg: {{bg}}", { face, pos, bg });
}

function conditionalBranch(p: Params, context: Context): string {
  switch (p[0]) {
    case 0:
      return `Switch [${switchName(context, p[1])}] == ${onOff(p[2])}`;
    case 1: {
      const operand = p[2] === 0 ? show(p[3]) : variableName(context, p[3]);
      return `Variable [${variableName(context, p[1])}] ${pick(COMPARISONS, or(p[4], 0))} ${operand}`;
    }
    case 2:
      return `Self Switch [${show(p[1])}] == ${onOff(p[2])}`;
    default:
      return summaryText("conditionFallback", "Condition Type: {{type}}, ID: {{id}}", {
        type: show(p[0]),
        id: show(p[1]),
      });
  }
}

// VX Ace reads game data (type and ids) as operand 3 and a script as 4; the older engines read
// one kind of game data per operand from 3 to 7.
function variableOperand(p: Params, context: Context, engine: EngineType | undefined): string {
  const type = p[3];
  if (type === 0) return show(p[4]);
  if (type === 1) return variableName(context, p[4]);
  if (type === 2) return summaryText("operandRandom", "Random ({{text}})", { text: `${show(p[4])}..${show(p[5])}` });
  const vxAce = engine !== "xp" && engine !== "vx";
  if (vxAce && type === 4) return summaryText("operandScript", "Script: {{script}}", { script: show(p[4]) });
  const detail = compactJsonHead(p.slice(3), 60);
  const gameData = vxAce ? type === 3 : typeof type === "number" && type >= 3 && type <= 7;
  return gameData ? summaryText("operandGameData", "Game Data {{text}}", { text: detail }) : detail;
}

/** A constant, or the variable named by the operand when the operand type says so. */
function amount(type: unknown, operand: unknown, constant: unknown, context: Context): string {
  return isNonZeroNumber(type) ? variableName(context, operand) : show(constant);
}

/** VX Ace names the actor of 311 to 318 by a fixed id or by a variable holding it. */
function actorOf(flag: unknown, id: unknown, context: Context): string {
  return isNonZeroNumber(flag) ? `[${variableName(context, id)}]` : show(orElse(id, 1));
}

function transfer(p: Params, context: Context): string {
  const k = isNonZeroNumber(p[4]) ? Math.trunc((p[4] as number) / 2) : 0;
  const directions: [string, string][] = [
    ["dirNone", "None"],
    ["dirDown", "Down"],
    ["dirLeft", "Left"],
    ["dirRight", "Right"],
    ["dirUp", "Up"],
  ];
  const [dirKey, dirEnglish] = directions[k] ?? directions[0];
  const dir = summaryText(dirKey, dirEnglish);
  if (p[0] === 1) {
    return summaryText("transferVarSummary", "Map Var #{{mapVar}} at (Var #{{xVar}}, Var #{{yVar}}), Dir: {{dir}}", {
      mapVar: show(or(p[1], 1)),
      xVar: show(or(p[2], 1)),
      yVar: show(or(p[3], 1)),
      dir,
    });
  }
  const x = show(orElse(p[2], 0));
  const y = show(orElse(p[3], 0));
  const mapName = entryName(findEntry(listContextMaps(context), p[1]));
  if (mapName !== "") {
    return summaryText("transferSummaryNamed", "Map #{{map}} ({{mapName}}) at ({{x}}, {{y}}), Dir: {{dir}}", {
      map: show(p[1]),
      mapName,
      x,
      y,
      dir,
    });
  }
  return summaryText("transferSummary", "Map #{{map}} at ({{x}}, {{y}}), Dir: {{dir}}", {
    map: show(orElse(p[1], 1)),
    x,
    y,
    dir,
  });
}

function tint(p: Params): string {
  return summaryText("tintSummary", "RGB: ({{r}}, {{g}}, {{b}}), {{frames}} frames", {
    ...toneParts(p[0]),
    frames: show(or(p[1], 60)),
  });
}

// XP counts waits in twentieths of a second (two frames at its 40 a second), the others in frames.
function wait(p: Params, framesPerSecond: number): string {
  const frames = or(p[0], 0);
  const count = typeof frames === "number" && Number.isFinite(frames) ? frames : 0;
  return summaryText("waitSummary", "{{frames}} frames ({{seconds}}s)", {
    frames: show(frames),
    seconds: (count / framesPerSecond).toFixed(1),
  });
}

function showPicture(p: Params, context: Context): string {
  const byVariables = p[3] === 1;
  return summaryText("showPictureSummary", 'Show Picture #{{id}}: "{{name}}" at ({{x}}, {{y}})', {
    id: show(orElse(p[0], 1)),
    name: show(or(p[1], noneText())),
    x: byVariables ? variableName(context, p[4]) : show(orElse(p[4], 0)),
    y: byVariables ? variableName(context, p[5]) : show(orElse(p[5], 0)),
  });
}

function audio(p: Params, defaultVolume: number): string {
  const sound = isRecord(p[0]) ? p[0] : {};
  return `${quoted(or(sound.name, noneText()))} (Vol: ${show(or(sound.volume, defaultVolume))}, Pitch: ${show(or(sound.pitch, 100))})`;
}

function changeLevel(p: Params, context: Context, engine: EngineType | undefined): string {
  const [actor, op, type, operand] =
    engine === "xp" || engine === "vx"
      ? [show(orElse(p[0], 1)), p[1], p[2], p[3]]
      : [actorOf(p[0], p[1], context), p[2], p[3], p[4]];
  return summaryText("changeLevelSummary", "Actor #{{id}}: Level {{op}} {{amount}}", {
    id: actor,
    op: op === 1 ? "-" : "+",
    amount: amount(type, operand, orElse(operand, 1), context),
  });
}

function changeSkill(p: Params, context: Context, engine: EngineType | undefined): string {
  const [actor, op, skill] =
    engine === "xp" || engine === "vx"
      ? [show(orElse(p[0], 1)), p[1], p[2]]
      : [actorOf(p[0], p[1], context), p[2], p[3]];
  return summaryText("changeSkillSummary", "Actor #{{id}}: {{action}} Skill #{{skillId}}", {
    id: actor,
    action: op === 1 ? summaryText("forget", "Forget") : summaryText("learn", "Learn"),
    skillId: show(orElse(skill, 1)),
  });
}

function actorGraphic(p: Params, engine: EngineType | undefined): string {
  if (engine === "xp") {
    return summaryText("actorGraphicSummaryXp", 'Actor #{{id}} -> Character: "{{char}}", Battler: "{{name}}"', {
      id: show(p[0]),
      char: show(or(p[1], "")),
      name: show(or(p[3], "")),
    });
  }
  return summaryText("actorGraphicSummary", 'Actor #{{id}} -> Character: "{{char}}", Face: "{{face}}"', {
    id: show(p[0]),
    char: show(or(p[1], "")),
    face: show(or(p[3], "")),
  });
}

// The catalogue's own convention: a missing key reads as the key.
const translate: Translate = (key, options) =>
  fillPlaceholders(catalogueText(key, key), (options ?? {}) as PlaceholderValues);

function routeStep(p: Params, context: Context): string {
  const step = p[0];
  return isRecord(step) && "code" in step ? summarizeMoveCommand(step, context, translate) : "";
}

const RULES: Record<number, Rule> = {
  0: () => "",
  101: (p, _context, engine) => showText(p, engine),
  401: (p) => quoted(or(p[0], "")),
  102: (p) => `[${Array.isArray(p[0]) ? p[0].map(show).join(", ") : ""}]`,
  402: (p) => {
    const index = orElse(p[0], 0);
    return summaryText("choiceLine", '[Choice #{{index}}]: "{{text}}"', {
      index: typeof index === "number" ? index + 1 : show(index),
      text: show(or(p[1], "")),
    });
  },
  103: (p, context) =>
    summaryText("inputNumberSummary", "Variable: [{{name}}], Digits: {{digits}}", {
      name: variableName(context, p[0]),
      digits: show(or(p[1], 1)),
    }),
  111: (p, context) => conditionalBranch(p, context),
  117: (p, context) => {
    const entry = findEntry(context?.commonEvents, p[0]);
    return entry
      ? summaryText("commonEventWithTitle", "Common Event #{{id}}: {{name}}", {
          id: show(p[0]),
          name: entryName(entry),
        })
      : summaryText("commonEventNumber", "Common Event #{{id}}", { id: show(p[0]) });
  },
  118: (p) => summaryText("label", 'Label: "{{name}}"', { name: show(or(p[0], "")) }),
  119: (p) => summaryText("jumpToLabel", 'Jump to: "{{name}}"', { name: show(or(p[0], "")) }),
  121: (p, context) => {
    const range =
      p[0] === p[1]
        ? `[${switchName(context, p[0])}]`
        : `[${switchName(context, p[0])}] .. [${switchName(context, p[1])}]`;
    return `${range} = ${onOff(p[2])}`;
  },
  122: (p, context, engine) =>
    `[${variableName(context, p[0])}] ${pick(OPERATORS, or(p[2], 0))} ${variableOperand(p, context, engine)}`,
  123: (p) => `[${show(or(p[0], "A"))}] = ${onOff(p[1])}`,
  125: (p, context) =>
    summaryText("goldSummary", "Gold {{op}} {{amount}}", {
      op: p[0] === 0 ? "+" : "-",
      amount: amount(p[1], p[2], or(p[2], 0), context),
    }),
  126: (p, context) =>
    `[${itemName(context, p[0])}] ${p[1] === 0 ? "+" : "-"} ${amount(p[2], p[3], or(p[3], 1), context)}`,
  201: (p, context) => transfer(p, context),
  205: (p, _context, engine) =>
    engine === "xp" ? tint(p) : summaryText("targetSummary", "Target: {{target}}", { target: targetText(p[0]) }),
  209: (p) => summaryText("targetSummary", "Target: {{target}}", { target: targetText(p[0]) }),
  505: (p, context) => routeStep(p, context),
  509: (p, context) => routeStep(p, context),
  207: (p) =>
    summaryText("showAnimationSummary", "Anim #{{animId}} on {{target}}", {
      target: targetText(p[0]),
      animId: show(orElse(p[1], 1)),
    }),
  208: (p) => summaryText("transparencySummary", "Transparency: {{state}}", { state: onOff(p[0]) }),
  210: () => summaryText("waitForMoveSummary", "Wait for Move's Completion"),
  116: () => summaryText("eraseEventSummary", "Erase Event"),
  131: (p) => summaryText("windowskinSummary", 'Windowskin: "{{name}}"', { name: show(or(p[0], noneText())) }),
  223: (p) => tint(p),
  106: (p) => wait(p, 20),
  230: (p) => wait(p, 60),
  231: (p, context) => showPicture(p, context),
  241: (p) => audio(p, 100),
  250: (p) => audio(p, 80),
  242: (p) => summaryText("fadeoutSummary", "Fadeout over {{seconds}} seconds", { seconds: show(or(p[0], 10)) }),
  316: (p, context, engine) => changeLevel(p, context, engine),
  318: (p, context, engine) => changeSkill(p, context, engine),
  320: (p) =>
    summaryText("changeNameSummary", 'Actor #{{id}} -> "{{name}}"', {
      id: show(orElse(p[0], 1)),
      name: show(or(p[1], "")),
    }),
  322: (p, _context, engine) => actorGraphic(p, engine),
  355: (p) => show(p[0]),
  655: (p) => show(p[0]),
};

/** The summary of a command in either key form; empty when there is nothing to show. */
export function summarizeCommand(command: unknown, context?: CommandContext | null): string {
  if (!isRecord(command)) return "";
  try {
    const code = commandCode(command);
    const p: Params = commandParameters(command);
    const rule = typeof code === "number" ? RULES[code] : undefined;
    if (rule) return rule(p, context, context?.engineType);
    return p.length === 0 ? "" : compactJsonHead(p, 60);
  } catch {
    // A context or parameter built in a way no file produces (a throwing getter, say).
    return "";
  }
}
