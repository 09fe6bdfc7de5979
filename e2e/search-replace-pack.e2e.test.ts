// Replacements run through the page's services against the test host on the generated projects of
// every engine, each followed by a pack: Ruby finds exactly the replaced values changed (the same
// code merged in place, an asset name, a Symbol, a new code with the engine's sound class), the
// map editor's template copies are refused, and each written file keeps its class tags.
import { spawnSync } from "node:child_process";
import { cpSync, readFileSync, readdirSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import "../ui/foundation/page/i18n";
import {
  commandDescriber,
  findAssetUsages,
  findCommandUsages,
  loadSearchIndex,
  pageSource,
  replaceAssets,
  replaceCommands,
  replacementCommand,
  type ParamCondition,
  type ReplaceOutcome,
} from "../ui/search";
import { ENGINES, PROJECTS, setUpFixtureProjects } from "./fixtureProjects";

const projects = setUpFixtureProjects("velk-search-replace-", { host: "bridged" });

const rows = (...values: string[]): ParamCondition[] => values.map((value, index) => ({ index, value }));

describe.each(ENGINES)("replacing on %s", (engine, ext) => {
  const project = () => join(projects.root, engine);
  const yamlDir = () => join(project(), "YAML");
  const mapFiles = () => readdirSync(yamlDir()).filter((name) => /^Map\d+\.yaml$/.test(name));
  const objectTags = (file: string) =>
    (readFileSync(join(yamlDir(), file), "utf8").match(/!ruby\/object:/g) ?? []).length;
  let tagCounts: Record<string, number>;
  const differences: RegExp[] = [];

  beforeAll(async () => {
    cpSync(join(project(), "Data"), join(projects.root, `${engine}-original`), { recursive: true });
    expect(
      (await projects.host.call("run_rvpacker", { action: "unpack", projectPath: project(), database: null })).status,
    ).toBe(200);
  });

  async function search() {
    const index = await loadSearchIndex(project(), mapFiles(), engine, true);
    return { index, describe: commandDescriber(index, mapFiles()) };
  }

  /** Replaces every command `find` matching the conditions with `code` and its parameters. */
  async function replaceFound(find: number, conditions: ParamCondition[], code: number, parameters: ParamCondition[]) {
    const { index, describe } = await search();
    const filter = { paramConditions: conditions };
    const results = findCommandUsages(index, find, filter, describe);
    return replaceCommands(project(), results, replacementCommand(code, parameters), {
      engineType: engine,
      filter,
      indexedCommands: pageSource(index, mapFiles()).indexedCommands,
    });
  }

  /** Packs, and compares every data file with the original: only the expected lines may differ. */
  async function packAndCompare(outcome: ReplaceOutcome, expected: RegExp[], tagsAdded: Record<string, number> = {}) {
    for (const [file, count] of Object.entries(tagCounts))
      expect(objectTags(file), file).toBe(count + (tagsAdded[file] ?? 0));
    tagCounts = Object.fromEntries(Object.keys(tagCounts).map((file) => [file, objectTags(file)]));
    differences.push(...expected);
    expect(
      (await projects.host.call("run_rvpacker", { action: "pack", projectPath: project(), database: null })).status,
    ).toBe(200);
    const check = spawnSync(
      "ruby",
      [join(PROJECTS, "check_projects.rb"), join(projects.root, `${engine}-original`), join(project(), "Data"), ext],
      { encoding: "utf8" },
    );
    const lines = check.stdout.trim().split("\n").sort();
    expect(lines).toHaveLength(differences.length);
    for (const line of lines)
      expect(
        differences.some((pattern) => pattern.test(line)),
        line,
      ).toBe(true);
    for (const pattern of differences)
      expect(
        lines.filter((line) => pattern.test(line)),
        String(pattern),
      ).toHaveLength(1);
    return outcome;
  }

  const refusedCopy = (file: string, id: number) => `${file}: event #${id} "Ref1,1", page 1`;
  const event = (map: string, id: number) => `${map}\\.${ext}\\.@events\\{${id}\\}\\.@pages\\[0\\]`;

  it("merges a sound's new name in place, in wide events and their ghosts, refusing template copies", async () => {
    tagCounts = Object.fromEntries(mapFiles().map((file) => [file, objectTags(file)]));
    const outcome = await replaceFound(241, rows("Theme"), 241, rows('{"name": "Theme2", "volume": 90, "pitch": 100}'));
    expect(outcome.errors).toEqual([expect.stringContaining(refusedCopy("Map004.yaml", 9))]);
    expect(outcome.successCount).toBe(3);
    const theme = (map: string, id: number, line: number) =>
      new RegExp(`^${event(map, id)}\\.@list\\[${line}\\]\\.@parameters\\[0\\]\\.@name: "Theme" became "Theme2"$`);
    await packAndCompare(outcome, [
      ...[4, 5, 6, 7].map((id) => theme("Map004", id, 4)),
      ...[20, 21, 22, 23].map((id) => theme("Map020", id, 4)),
      theme("Map020", 2, 3),
    ]);
  });

  it("renames a character graphic, leaving the template copies to their template", async () => {
    const { index } = await search();
    const results = findAssetUsages(index, "Door", true);
    const outcome = await replaceAssets(project(), results, "Door", "Gate1", true, { engineType: engine });
    expect(outcome.successCount).toBe(2);
    expect(outcome.errors).toEqual([
      expect.stringContaining(refusedCopy("Map004.yaml", 9)),
      expect.stringContaining(refusedCopy("Map020.yaml", 3)),
    ]);
    const graphic = (map: string, id: number) =>
      new RegExp(`^${event(map, id)}\\.@graphic\\.@character_name: "Door" became "Gate1"$`);
    await packAndCompare(outcome, [graphic("Map004", 4), graphic("Map020", 20)]);
  });

  it("gives a command of a new code the engine's classes", async () => {
    const outcome = await replaceFound(
      101,
      rows("gate is shut"),
      250,
      rows('{"name": "Bell", "volume": 80, "pitch": 100}'),
    );
    expect(outcome.successCount).toBe(1);
    const sound = engine === "xp" ? "RPG::AudioFile" : "RPG::SE";
    const lines = [4, 5, 6, 7].flatMap((id) => [
      new RegExp(`^${event("Map004", id)}\\.@list\\[1\\]\\.@code: 101 became 250$`),
      new RegExp(
        `^${event("Map004", id)}\\.@list\\[1\\]\\.@parameters\\[0\\]: "The gate is shut\\." became #<${sound}:0x[0-9a-f]+ @name="Bell", @volume=80, @pitch=100>$`,
      ),
    ]);
    await packAndCompare(outcome, lines, { "Map004.yaml": 4 });
  });

  it.runIf(engine === "vxace")("keeps the weather a Symbol", async () => {
    const outcome = await replaceFound(236, rows("rain", "5", "20"), 236, rows("snow", "5", "20", "false"));
    expect(outcome.successCount).toBe(3);
    const weather = (map: string, id: number, line: number) =>
      new RegExp(`^${event(map, id)}\\.@list\\[${line}\\]\\.@parameters\\[0\\]: :rain became :snow$`);
    await packAndCompare(outcome, [
      ...[4, 5, 6, 7].map((id) => weather("Map004", id, 5)),
      ...[20, 21, 22, 23].map((id) => weather("Map020", id, 5)),
      weather("Map020", 2, 4),
    ]);
  });
});
