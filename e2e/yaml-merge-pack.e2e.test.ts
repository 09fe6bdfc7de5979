// Objects the page writes anew take their classes from the engine tag table. Every event, common
// event command, map info and system object of small projects that Ruby wrote is taken out of
// its document and put back from its plain value through the merge; packed by the test host, the
// data must load in Ruby exactly as it was stored, Symbols and move-step sounds included.
import { execFileSync } from "node:child_process";
import { cpSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import {
  newNode,
  parseYamlDocument,
  parseYamlList,
  setYamlListItemFields,
  setYamlMappingFields,
  stringifyYamlDocument,
  stringifyYamlMappingDocument,
} from "../ui/foundation/yaml";
import type { ObjectKind, TagEngine } from "../ui/foundation/model";
import { DATA_EXT, PROJECTS, setUpFixtureProjects } from "./fixtureProjects";

const projects = setUpFixtureProjects("velk-merge-pack-", { host: "plain" });

const yamlFile = (project: string, name: string) => join(project, "YAML", name);

/** Takes the given root fields out of a mapping document, then puts them back as plain values. */
function remakeFields(project: string, name: string, engine: TagEngine, kind: ObjectKind, keys: string[]) {
  const path = yamlFile(project, name);
  const { doc, plain } = parseYamlDocument(readFileSync(path, "utf8"));
  const record = plain as Record<string, unknown>;
  const present = keys.filter((key) => record[key] !== undefined && record[key] !== null);
  setYamlMappingFields(doc, Object.fromEntries(present.map((key) => [key, null])), { engine, kind });
  setYamlMappingFields(doc, Object.fromEntries(present.map((key) => [key, record[key]])), { engine, kind });
  writeFileSync(path, stringifyYamlMappingDocument(doc));
  return present;
}

describe.each(["xp", "vx", "vxace"] as const)("%s", (engine) => {
  it("objects made anew from their plain values pack into the stored classes", async () => {
    const project = join(projects.root, engine);
    const original = join(projects.root, `${engine}-original`);
    cpSync(join(project, "Data"), original, { recursive: true });
    const unpacked = await projects.host.call("run_rvpacker", {
      action: "unpack",
      projectPath: project,
      database: null,
    });
    expect(unpacked.status).toBe(200);

    // Every event of the map (pages, graphics, routes, commands and their parameters), and its sounds.
    expect(remakeFields(project, "Map001.yaml", engine, "map", ["events", "bgm", "bgs"])).toEqual([
      "events",
      "bgm",
      "bgs",
    ]);

    // The map infos, as a new root.
    const infosPath = yamlFile(project, "MapInfos.yaml");
    const infos = parseYamlDocument(readFileSync(infosPath, "utf8"));
    infos.doc.contents = newNode(infos.doc, infos.plain, { engine, kind: "mapInfo{}" }) as never;
    writeFileSync(infosPath, stringifyYamlMappingDocument(infos.doc));

    // Every command of every common event.
    const commonPath = yamlFile(project, "CommonEvents.yaml");
    const common = parseYamlList(readFileSync(commonPath, "utf8"));
    for (const item of common.items) {
      setYamlListItemFields(common.doc, item.id, { list: [] }, { engine, kind: "commonEvent" });
      setYamlListItemFields(common.doc, item.id, { list: item.list }, { engine, kind: "commonEvent" });
    }
    writeFileSync(commonPath, stringifyYamlDocument(common.doc));

    // The system's objects.
    const systemKeys = [
      "words",
      "terms",
      "boat",
      "title_bgm",
      "battle_end_me",
      "sounds",
      "test_battlers",
      "window_tone",
    ];
    expect(remakeFields(project, "System.yaml", engine, "system", systemKeys).length).toBeGreaterThan(2);

    const packed = await projects.host.call("run_rvpacker", { action: "pack", projectPath: project, database: null });
    expect(packed.status, String(packed.body)).toBe(200);
    let check: string;
    try {
      check = execFileSync(
        "ruby",
        [join(PROJECTS, "check_projects.rb"), original, join(project, "Data"), DATA_EXT[engine]],
        { encoding: "utf8" },
      );
    } catch (error) {
      check = String((error as { stdout?: string }).stdout ?? error);
    }
    expect(check).toMatch(/data files alike/);

    // A troop that had no members gets its first one.
    const troops = parseYamlList(
      "---\n- null\n- !ruby/object:RPG::Troop\n  id: 1\n  name: Bats\n  members: []\n  pages: []\n",
    );
    setYamlListItemFields(
      troops.doc,
      1,
      { members: [{ enemy_id: 1, x: 10, y: 20, hidden: false }] },
      { engine, kind: "troop" },
    );
    writeFileSync(yamlFile(project, "Troops.yaml"), stringifyYamlDocument(troops.doc));
    expect(
      (await projects.host.call("run_rvpacker", { action: "pack", projectPath: project, database: "Troops" })).status,
    ).toBe(200);

    const member = execFileSync(
      "ruby",
      [
        "-r",
        join(PROJECTS, "rpg_classes.rb"),
        "-e",
        "t = Marshal.load(File.binread(ARGV[0]))[1]; m = t.instance_variable_get(:@members)[0]; puts m.class, m.instance_variable_get(:@x)",
        join(project, "Data", `Troops.${DATA_EXT[engine]}`),
      ],
      { encoding: "utf8" },
    );
    expect(member.split("\n").slice(0, 2)).toEqual(["RPG::Troop::Member", "10"]);
  }, 60_000);
});
