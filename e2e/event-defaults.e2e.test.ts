// Every command the insert dialog offers, written with its default parameters into a real
// project's common events and packed: the engine's classes must load them as each engine expects.
import { execFileSync } from "node:child_process";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { EngineType } from "../ui/foundation/model";
import { parseYamlList, setYamlListItemFields, stringifyYamlDocument } from "../ui/foundation/yaml";
import { commandParameterShape, defaultCommandParameters, listAddableCommands, type ParameterSlot } from "../ui/events";
import { ENGINES, setUpFixtureProjects } from "./fixtureProjects";
import { repoRoot } from "./harness";

const CLASSES = join(repoRoot, "e2e/fixtures/command-classes.rb");
const SOUND_CLASS = { bgm: "RPG::BGM", bgs: "RPG::BGS", me: "RPG::ME", se: "RPG::SE" } as const;

/** The class the engine should load for a parameter of this slot. */
function expectedClass(engine: EngineType, slot: ParameterSlot): unknown {
  switch (slot.kind) {
    case "int":
      return "Integer";
    case "bool":
      return slot.default ? "TrueClass" : "FalseClass";
    case "text":
      return "String";
    case "texts":
      return "Array";
    case "symbol":
      return "Symbol";
    case "bgm":
    case "bgs":
    case "me":
    case "se":
      return engine === "xp" ? "RPG::AudioFile" : SOUND_CLASS[slot.kind];
    case "tone":
      return "Tone";
    case "color":
      return "Color";
    case "moveCommand":
      return "RPG::MoveCommand";
    case "moveRoute":
      return {
        class: "RPG::MoveRoute",
        ivars: engine === "xp" ? ["@repeat", "@skippable", "@list"] : ["@repeat", "@skippable", "@wait", "@list"],
        steps: [["RPG::MoveCommand", "Array"]],
      };
    case "unused":
      return "NilClass";
  }
}

const projects = setUpFixtureProjects("velk-event-defaults-", { host: "plain" });

async function call(command: string, args: Record<string, unknown>): Promise<unknown> {
  const answer = await projects.host.call(command, args);
  if (answer.status !== 200) throw new Error(`${command}: ${JSON.stringify(answer.body)}`);
  return answer.body;
}

describe.each(ENGINES)("default commands on %s", (engine, extension) => {
  it("pack into the engine's classes", async () => {
    const projectPath = join(projects.root, engine);
    await call("run_rvpacker", { action: "unpack", projectPath, database: null });
    const file = "YAML/CommonEvents.yaml";
    const text = (await call("read_project_file", { projectPath, relativePath: file })) as string;

    const codes = listAddableCommands(engine).map((info) => info.code);
    const commands = codes.map((c) => ({ i: 0, c, p: defaultCommandParameters(c, engine) }));
    const list = [...commands, { i: 0, c: 0, p: [] }];
    const { doc } = parseYamlList(text);
    setYamlListItemFields(doc, 1, { list }, { engine, kind: "commonEvent" });
    const written = stringifyYamlDocument(doc);
    expect(parseYamlList(written).items[0].list).toEqual(list);

    await call("write_project_file", { projectPath, relativePath: file, content: written });
    await call("run_rvpacker", { action: "pack", projectPath, database: null });
    const loaded = JSON.parse(
      execFileSync("ruby", [CLASSES, join(projectPath, "Data", `CommonEvents.${extension}`)], { encoding: "utf8" }),
    );
    const expected = [
      ...codes.map((code) => [code, 0, commandParameterShape(code, engine).map((slot) => expectedClass(engine, slot))]),
      [0, 0, []],
    ];
    expect(loaded).toEqual(expected);
  });
});
