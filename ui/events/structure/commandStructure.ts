// The lines a command brings with it: an opener its branches, bodies and closing line, a message
// its first text line, a Set Movement Route one route line per step. All at the command's indent
// (bodies one deeper), so that the engine reads the block and commands can go inside it.
import { isRecord, type EngineType } from "../../foundation/model";
import { shapeEngine } from "../catalogue/parameterShapes";
import { copyPlain, lineIndent, type EventCommand } from "./commandLines";
import type { BlockInfo } from "./listStructure";
import { battleBranches, continuationCode, isRouteCommand } from "./structureTables";

// Show Choices cancels into its own branch when its cancel type is 5.
const CANCEL_BRANCH = 5;

function line(c: number, i: number, p: unknown[] = []): EventCommand {
  return { c, i, p };
}

function body(header: EventCommand, indent: number): EventCommand[] {
  return [header, line(0, indent + 1)];
}

function choiceTexts(p: readonly unknown[]): unknown[] {
  return Array.isArray(p[0]) ? p[0] : [];
}

function choiceBranch(index: number, text: unknown, indent: number): EventCommand[] {
  return body(line(402, indent, [index, typeof text === "string" ? text : ""]), indent);
}

function battleLines(p: readonly unknown[], indent: number, engineType?: EngineType | null): EventCommand[] {
  const { escape, lose } = battleBranches(p, engineType);
  return [
    ...body(line(601, indent), indent),
    ...(escape ? body(line(602, indent), indent) : []),
    ...(lose ? body(line(603, indent), indent) : []),
    line(604, indent),
  ];
}

/** The steps of a route that its route lines repeat: every step before the end step. */
function routeSteps(route: unknown): unknown[] {
  const list = isRecord(route) && Array.isArray(route.list) ? route.list : [];
  const last = list[list.length - 1];
  const endsWithEnd = isRecord(last) && last.code === 0;
  return endsWithEnd ? list.slice(0, -1) : list;
}

/** The route lines (505 or 509) of a Set Movement Route command, one per step. */
export function routeLines(command: EventCommand, engineType?: EngineType | null): EventCommand[] {
  const code = command.c;
  if (typeof code !== "number" || !isRouteCommand(code, engineType)) return [];
  const follower = continuationCode(code, engineType)!;
  const p = Array.isArray(command.p) ? command.p : [];
  const indent = lineIndent(command);
  return routeSteps(p[1]).map((step) => line(follower, indent, [copyPlain(step)]));
}

/** The command as inserted: with its block, its first text line or its route lines. */
export function commandWithStructure(command: EventCommand, engineType?: EngineType | null): EventCommand[] {
  const d = lineIndent(command);
  const p = Array.isArray(command.p) ? command.p : [];
  const own = { c: command.c, i: d, p: command.p };
  const vxFamily = shapeEngine(engineType) !== "xp";
  switch (command.c) {
    case 111:
      return [own, line(0, d + 1), ...body(line(411, d), d), line(412, d)];
    case 112:
      return [own, line(0, d + 1), line(413, d)];
    case 102:
      return [
        own,
        ...choiceTexts(p).flatMap((text, index) => choiceBranch(index, text, d)),
        ...(p[1] === CANCEL_BRANCH ? body(line(403, d), d) : []),
        line(404, d),
      ];
    case 301: {
      const { escape, lose } = battleBranches(p, engineType);
      return escape || lose ? [own, ...battleLines(p, d, engineType)] : [own];
    }
    case 101:
      return vxFamily ? [own, line(401, d, [""])] : [own];
    case 105:
      return vxFamily ? [own, line(405, d, [""])] : [own];
    default:
      return [own, ...routeLines(own, engineType)];
  }
}

/**
 * The lines to add to an edited Show Choices or Battle Processing block so that it has every
 * branch its parameters call for: a When per choice, When Cancel for a cancel branch, the battle's
 * escape and defeat branches. Nothing is removed. Answers [position, lines] pairs, positions in
 * the list as it is, in ascending order (several at one position go in the order given).
 */
export function missingBranches(
  lines: readonly EventCommand[],
  index: number,
  block: BlockInfo | undefined,
  engineType?: EngineType | null,
): [number, EventCommand[]][] {
  const command = lines[index];
  const p = Array.isArray(command.p) ? command.p : [];
  const d = lineIndent(command);
  const codeAt = (k: number) => lines[k]?.c;
  if (command.c === 301) {
    const { escape, lose } = battleBranches(p, engineType);
    if (!block) return escape || lose ? [[index + 1, battleLines(p, d, engineType)]] : [];
    if (!block.wellFormed) return [];
    const has = (code: number) => block.headers.some((h) => codeAt(h) === code);
    const out: [number, EventCommand[]][] = [];
    if (escape && !has(602)) {
      const before = block.headers.find((h) => codeAt(h) === 603) ?? block.close;
      out.push([before, body(line(602, d), d)]);
    }
    if (lose && !has(603)) out.push([block.close, body(line(603, d), d)]);
    return out;
  }
  if (command.c === 102 && block?.wellFormed) {
    const whens = block.headers.filter((h) => codeAt(h) === 402).length;
    const cancel = block.headers.find((h) => codeAt(h) === 403);
    const texts = choiceTexts(p);
    const added = texts.slice(whens).flatMap((text, j) => choiceBranch(whens + j, text, d));
    const out: [number, EventCommand[]][] = [];
    if (added.length > 0) out.push([cancel ?? block.close, added]);
    if (p[1] === CANCEL_BRANCH && cancel === undefined) {
      const cancelLines = body(line(403, d), d);
      if (out.length > 0) out[0][1].push(...cancelLines);
      else out.push([block.close, cancelLines]);
    }
    return out;
  }
  return [];
}
