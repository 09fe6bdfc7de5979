// Lists built by the command list's operations (openers inserted with their blocks, commands put
// into bodies, a route edited so that its step lines are written anew, a block copied and moved)
// are written into a real project's common events through the merge and packed: the engine must
// load every line with its indent and every route and step with its class.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { EngineType } from "../ui/foundation/model";
import { parseYamlList, setYamlListItemFields, stringifyYamlDocument } from "../ui/foundation/yaml";
import { readProjectFile, runRvpacker, writeProjectFile } from "../ui/foundation/host";
import {
  checkCommandList,
  defaultCommandParameters,
  duplicateLine,
  editLine,
  insertCommand,
  moveLine,
  normalizeCommandList,
  type EventCommand,
} from "../ui/events";
import { ENGINES, setUpFixtureProjects } from "./fixtureProjects";
import { repoRoot } from "./harness";

const STRUCTURE = join(repoRoot, "e2e/fixtures/command-structure.rb");
const projects = setUpFixtureProjects("velk-command-list-", { host: "bridged" });

function built(engine: EngineType): EventCommand[] {
  const xp = engine === "xp";
  const routeCode = xp ? 209 : 205;
  let lines = normalizeCommandList([]);
  const add = (c: number, p: unknown[] = defaultCommandParameters(c, engine)) => {
    const at = lines.length - 1;
    lines = insertCommand(lines, at, { i: 0, c, p }, engine);
    return at;
  };
  const branch = add(111);
  lines = insertCommand(lines, branch + 1, { i: 0, c: 230, p: [30] }, engine);
  add(102, [["Yes", "No"], 5]);
  add(112);
  add(301, xp ? [1, true, true] : [0, 1, true, true]);
  add(101);
  const sound = { name: "Jump1", volume: 80, pitch: 100 };
  add(routeCode, [
    -1,
    {
      repeat: false,
      skippable: false,
      list: [
        { code: 1, parameters: [] },
        { code: 0, parameters: [] },
      ],
    },
  ]);
  const route = lines.findIndex((line) => line.c === routeCode);
  const edited = {
    repeat: true,
    skippable: false,
    list: [
      { code: 44, parameters: [sound] },
      { code: 14, parameters: [1, -1] },
      { code: 0, parameters: [] },
    ],
  };
  lines = editLine(lines, route, { ...lines[route], p: [-1, edited] }, engine);
  lines = duplicateLine(lines, branch, engine)!;
  // The route command, with its steps, up over the message and on into the battle's defeat branch.
  for (let step = 0; step < 2; step++)
    lines = moveLine(
      lines,
      lines.findIndex((line) => line.c === routeCode),
      "up",
      engine,
    )!;
  return lines;
}

describe.each(ENGINES)("lists built by the command list on %s", (engine, extension) => {
  it("pack with every line, indent and class the engine expects", async () => {
    const lines = built(engine);
    expect(checkCommandList(lines, engine)).toEqual([]);
    const projectPath = join(projects.root, engine);
    await runRvpacker("unpack", projectPath);
    const file = "YAML/CommonEvents.yaml";
    const { doc } = parseYamlList(await readProjectFile(projectPath, file));
    setYamlListItemFields(doc, 1, { list: lines }, { engine, kind: "commonEvent" });
    await writeProjectFile(projectPath, file, stringifyYamlDocument(doc));
    await runRvpacker("pack", projectPath);
    const loaded = JSON.parse(
      execFileSync("ruby", [STRUCTURE, join(projectPath, "Data", `CommonEvents.${extension}`)], { encoding: "utf8" }),
    ) as [number, number, unknown[]][];

    expect(loaded.map(([c, i]) => [c, i])).toEqual(lines.map((line) => [line.c, line.i]));
    const xp = engine === "xp";
    const se = xp ? "RPG::AudioFile" : "RPG::SE";
    const step44 = ["RPG::MoveCommand", [se]];
    const step14 = ["RPG::MoveCommand", ["Integer", "Integer"]];
    const routeLine = loaded.find(([c]) => c === (xp ? 209 : 205))!;
    expect(routeLine[1]).toBe(1);
    expect(routeLine[2]).toEqual([
      "Integer",
      { route: "RPG::MoveRoute", steps: [step44, step14, ["RPG::MoveCommand", []]] },
    ]);
    expect(loaded.filter(([c]) => c === (xp ? 509 : 505)).map(([, i, p]) => [i, p])).toEqual([
      [1, [step44]],
      [1, [step14]],
    ]);
    // The message got its first text line on VX and VX Ace; XP's message holds its text itself.
    expect(loaded.some(([c]) => c === 401)).toBe(!xp);
  });
});
