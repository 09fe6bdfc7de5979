// The host's batch read of YAML values over the generated XP, VX and VX Ace projects as the
// conversion unpacks them: each file's value with its tags (or without, as the page's readers ask)
// as the page's own YAML reading gives it, the plain values the page's readers take from it the same
// as those of the page's reading of the text, and each file that cannot be read failing as
// read_project_file fails.
import { mkdirSync, readdirSync, readFileSync, symlinkSync, truncateSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import { readYamlText } from "../ui/foundation/yaml";
import { entryLines, plainOfEntry, type ReadValues, type ValueEntry } from "../ui/foundation/host/values/hostValues";
import { plainEntryOf, taggedEntryOf } from "../ui/foundation/testing/taggedValues";
import { setUpFixtureProjects } from "./fixtureProjects";

const ENGINES = ["xp", "vx", "vxace"] as const;
const projects = setUpFixtureProjects("velk-values-e2e-", { host: "plain" });

async function valuesOf(
  projectPath: string,
  relativePaths: string[],
  leaveOutRootKeys: string[] = [],
  leaveOutTags = false,
) {
  const answer = await projects.host.call("read_project_values", {
    projectPath,
    relativePaths,
    leaveOutRootKeys,
    leaveOutTags,
  });
  expect(answer.status).toBe(200);
  return answer.body as ValueEntry[];
}

beforeAll(async () => {
  for (const engine of ENGINES) {
    const answer = await projects.host.call("run_rvpacker", {
      action: "unpack",
      projectPath: join(projects.root, engine),
    });
    expect(answer.status).toBe(200);
  }
}, 120_000);

describe.each(ENGINES)("read_project_values on the %s project", (engine) => {
  const folder = () => join(projects.root, engine);
  const yamlFiles = () => readdirSync(join(folder(), "YAML")).filter((name) => name.endsWith(".yaml"));
  const textOf = (name: string) => readFileSync(join(folder(), "YAML", name), "utf8");

  it.each([
    ["every file whole, tags and all", [] as string[], false],
    ["the maps without their tiles, tags and all", ["data"], false],
    ["every file whole, without the tags", [] as string[], true],
    ["the maps without their tiles or tags", ["data"], true],
  ])("gives the page's own reading of %s", async (_, leaveOut, leaveOutTags) => {
    const names = yamlFiles().filter((name) => leaveOut.length === 0 || /^Map\d+\.yaml$/.test(name));
    expect(names.length).toBeGreaterThan(leaveOut.length === 0 ? 10 : 1);
    const values = await valuesOf(
      folder(),
      names.map((name) => `YAML/${name}`),
      leaveOut,
      leaveOutTags,
    );
    expect(values).toHaveLength(names.length);
    let unparsable = 0;
    names.forEach((name, i) => {
      const text = textOf(name);
      const expected = (leaveOutTags ? plainEntryOf : taggedEntryOf)(text, leaveOut);
      // Each reader words its refusal its own way.
      if ("unparsable" in expected) {
        expect(values[i], name).toEqual({ unparsable: expect.any(String) });
        unparsable++;
        return;
      }
      expect(values[i], name).toEqual(expected);
      expect((leaveOutTags ? "plain" : "value") in values[i] && !(values[i] as ReadValues).aliased, name).toBe(true);
      // What the page's readers make of it is what the page made of the text.
      const plain = plainOfEntry(values[i] as ReadValues).plain as Record<string, unknown>;
      const own = readYamlText(text).plain as Record<string, unknown>;
      for (const key of leaveOut) delete own[key];
      expect(plain, name).toEqual(own);
    });
    // Only the file of odd keys, which no engine writes, is refused.
    expect(unparsable).toBe(leaveOut.length === 0 ? 1 : 0);
  });

  it("answers one entry a line, in the order asked", async () => {
    const answer = await fetch(`${projects.host.url}/ipc/read_project_values`, {
      method: "POST",
      headers: { "Content-Type": "application/json", "Velk-Invoke-Key": projects.host.key },
      body: JSON.stringify({
        projectPath: folder(),
        relativePaths: ["YAML/System.yaml", "YAML/MapInfos.yaml"],
        leaveOutRootKeys: [],
      }),
    });
    const lines = entryLines(await answer.text());
    expect(lines.map((line) => JSON.parse(line))).toEqual([
      taggedEntryOf(textOf("System.yaml")),
      taggedEntryOf(textOf("MapInfos.yaml")),
    ]);
  });
});

describe("read_project_values errors", () => {
  it("fails each file as read_project_file does, and a text it cannot parse with its place", async () => {
    const folder = join(projects.root, "vxace");
    const outside = join(projects.root, "outside");
    mkdirSync(outside, { recursive: true });
    writeFileSync(join(outside, "Secret.yaml"), "secret: 1\n");
    symlinkSync(join(outside, "Secret.yaml"), join(folder, "YAML", "Linked.yaml"));
    writeFileSync(join(folder, "YAML", "Huge.yaml"), "");
    truncateSync(join(folder, "YAML", "Huge.yaml"), 256 * 1024 * 1024 + 1);
    writeFileSync(join(folder, "YAML", "Broken.yaml"), "events:\n  1: [unclosed\n");
    const paths = ["YAML/Missing.yaml", "YAML/Linked.yaml", "YAML/Huge.yaml", "YAML/Broken.yaml", "YAML/System.yaml"];
    const values = await valuesOf(folder, paths);
    for (const [i, path] of paths.slice(0, 3).entries()) {
      const read = await projects.host.call("read_project_file", { projectPath: folder, relativePath: path });
      expect(read.status, path).toBe(400);
      expect(values[i], path).toEqual({ unreadable: read.body });
    }
    expect(values[1]).toEqual({ unreadable: "Refusing a path outside the project folder: YAML/Linked.yaml" });
    expect(values[3]).toEqual({ unparsable: expect.stringContaining("line 3") });
    expect(values[4]).toEqual(taggedEntryOf(readFileSync(join(folder, "YAML", "System.yaml"), "utf8")));

    const outsideProject = await projects.host.call("read_project_values", {
      projectPath: folder,
      relativePaths: ["../outside/Secret.yaml"],
      leaveOutRootKeys: [],
    });
    expect(outsideProject.body).toEqual([{ unreadable: expect.stringContaining("Refusing") }]);
  });
});
