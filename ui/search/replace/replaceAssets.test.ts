import "../../foundation/page/i18n";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import type { EngineType } from "../../foundation/model";
import { readYamlText } from "../../foundation/yaml";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { findAssetUsages } from "../finders/assetFinder";
import { cmd, end, event, events, page } from "../testing/tinyIndex";
import { fileText, indexOf, plainFile, writeCommonEvents, writeMap, writesOf } from "../testing/replaceProject";
import { replaceAssets } from "./replaceRun";
import { replaceAssetText } from "./assetInDocument";

beforeEach(() => {
  resetProject();
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "warn").mockImplementation(() => {});
});
afterEach(() => vi.restoreAllMocks());

const step = (code: number, parameters: unknown[] = []) => ({ code, parameters });
const route = (name: string) => ({ repeat: false, skippable: false, list: [step(41, [name, 0, 2, 0]), step(0)] });

function gameMap(engine: EngineType) {
  const routeCode = engine === "xp" ? 209 : 205;
  const showText = engine === "xp" ? cmd(101, ["The actor waves."]) : cmd(101, ["Actor1", 0, 0, 2]);
  writeMap(engine, 1, {
    bgm: { name: "Actor_theme", volume: 100, pitch: 100 },
    bgs: { name: "Wind", volume: 80, pitch: 100 },
    parallax_name: "actorsky",
    events: events(
      event(1, [
        page({
          graphic: { character_name: "Actor1", direction: 2, pattern: 0 },
          move_route: route("People_actor"),
          list: [
            showText,
            cmd(401, ["Hello, actor."]),
            cmd(231, [1, "actor_pic", 0, 0, 0, 0, 100, 100, 255, 0]),
            cmd(241, [{ name: "ActorSong", volume: 100, pitch: 100 }]),
            cmd(322, [1, "Actor10", 0, "Actor1", 0]),
            cmd(routeCode, [-1, route("Actor2")]),
            end(),
          ],
        }),
      ]),
    ),
  });
  writeCommonEvents(engine, [
    {
      id: 1,
      name: "Fanfare",
      trigger: 0,
      switch_id: 1,
      list: [cmd(250, [{ name: "actor_se", volume: 80, pitch: 100 }]), end()],
    },
  ]);
}

async function replace(engine: EngineType, query: string, newName: string, exact = false) {
  const index = await indexOf(engine);
  const results = findAssetUsages(index, query, exact);
  const outcome = await replaceAssets("/project", results, query, newName, exact, { engineType: engine });
  return { results, outcome };
}

describe.each<EngineType>(["xp", "vx", "vxace"])("replacing an asset name (%s)", (engine) => {
  it('renames "actor" everywhere it names an asset, and leaves message texts alone', async () => {
    gameMap(engine);
    const { results, outcome } = await replace(engine, "actor", "Hero");
    expect(outcome).toEqual({ successCount: results.length, errors: [] });
    const map = plainFile("Map001.yaml");
    expect([map.bgm.name, map.bgs.name, map.parallax_name]).toEqual(["Hero_theme", "Wind", "Herosky"]);
    const [pageOne] = map.events[1].pages;
    expect(pageOne.graphic.character_name).toBe("Hero1");
    expect(pageOne.move_route.list[0].parameters[0]).toBe("People_Hero");
    const p = (line: number) => pageOne.list[line].p;
    expect(p(0)[0]).toBe(engine === "xp" ? "The actor waves." : "Hero1");
    expect(p(1)).toEqual(["Hello, actor."]);
    expect(p(2)[1]).toBe("Hero_pic");
    expect(p(3)[0].name).toBe("HeroSong");
    expect([p(4)[1], p(4)[3]]).toEqual(["Hero10", "Hero1"]);
    expect(p(5)[1].list[0].parameters[0]).toBe("Hero2");
    expect(plainFile("CommonEvents.yaml")[1].list[0].p[0].name).toBe("Hero_se");
  });

  it("renames only the exact name when asked, and writes nothing for a name that comes out the same", async () => {
    gameMap(engine);
    const exact = await replace(engine, "actor1", "Hero", true);
    expect(exact.outcome.successCount).toBe(engine === "xp" ? 2 : 3);
    const pageOne = plainFile("Map001.yaml").events[1].pages[0];
    expect([pageOne.graphic.character_name, pageOne.list[4].p[1], pageOne.list[4].p[3]]).toEqual([
      "Hero",
      "Actor10",
      "Hero",
    ]);
    project.log.length = 0;
    const same = await replace(engine, "wind", "Wind");
    expect(same.outcome).toEqual({ successCount: 0, errors: [] });
    expect(writesOf()).toEqual([]);
  });
});

describe("new names", () => {
  it.each([
    "$&",
    "yes",
    "~",
    "0x10",
    ": x",
    "123",
    'say "hi"',
    "it's",
    "two\nlines",
    "tab\there",
    "bell\u0007",
    "#hash",
    "- dash",
    "@at",
    "null",
  ])("%j reads back as the same text", async (name) => {
    gameMap("vxace");
    const { outcome } = await replace("vxace", "Wind", name, true);
    expect(outcome.successCount).toBe(1);
    const text = fileText("Map001.yaml")!;
    expect(plainFile("Map001.yaml").bgs.name).toBe(name);
    expect((readYamlText(text).plain as { bgs: { name: unknown } }).bgs.name).toBe(name);
  });

  it("inserts the new name literally, ignoring case in what it replaces", () => {
    expect(replaceAssetText("People_actor_ACTOR", "actor", "$&-$1", false)).toBe("People_$&-$1_$&-$1");
    expect(replaceAssetText("Actor10", "actor1", "Hero", true)).toBe("Actor10");
    expect(replaceAssetText("", "actor", "Hero", false)).toBe("");
  });
});

describe("files", () => {
  it("reads and writes each file once, reports one that cannot be read and goes on", async () => {
    gameMap("vx");
    writeMap("vx", 2, { parallax_name: "actorsky", events: {} });
    writeMap("vx", 3, { parallax_name: "actorsky", events: {} });
    const index = await indexOf("vx");
    const results = findAssetUsages(index, "actor");
    project.files.delete("YAML/Map002.yaml");
    fakeServices.readProjectFile.mockClear();
    const outcome = await replaceAssets("/project", results, "actor", "Hero", false, { engineType: "vx" });
    const reads = fakeServices.readProjectFile.mock.calls.map((call) => call[1]);
    expect(reads.filter((path) => path !== "templates/events.json")).toEqual([
      "YAML/Map001.yaml",
      "YAML/Map002.yaml",
      "YAML/Map003.yaml",
      "YAML/CommonEvents.yaml",
    ]);
    expect(writesOf()).toEqual(["write YAML/Map001.yaml", "write YAML/Map003.yaml", "write YAML/CommonEvents.yaml"]);
    expect(outcome.errors).toEqual(["Map002.yaml: File does not exist: YAML/Map002.yaml"]);
    expect(outcome.successCount).toBe(results.length - 1);
  });

  it("writes each file as soon as it is changed: the first one, read last, holds up no other", async () => {
    gameMap("vx");
    writeMap("vx", 2, { parallax_name: "actorsky", events: {} });
    writeMap("vx", 3, { parallax_name: "actorsky", events: {} });
    const index = await indexOf("vx");
    const results = findAssetUsages(index, "actor");
    const read = fakeServices.readProjectFile.getMockImplementation()!;
    const others: Promise<unknown>[] = [];
    fakeServices.readProjectFile.mockImplementation((path: string, relativePath: string) => {
      if (relativePath !== "YAML/Map001.yaml") {
        const text = read(path, relativePath);
        others.push(text);
        return text;
      }
      // Answers once every other file has been read.
      return new Promise((resolve) => setTimeout(resolve, 0)).then(async () => {
        while (others.length < 3) await new Promise((wake) => setTimeout(wake, 1));
        await Promise.all(others);
        return read(path, relativePath);
      });
    });
    const outcome = await replaceAssets("/project", results, "actor", "Hero", false, { engineType: "vx" }).finally(() =>
      fakeServices.readProjectFile.mockImplementation(read),
    );
    const writes = writesOf();
    expect(writes.at(-1)).toBe("write YAML/Map001.yaml");
    expect([...writes].sort()).toEqual([
      "write YAML/CommonEvents.yaml",
      "write YAML/Map001.yaml",
      "write YAML/Map002.yaml",
      "write YAML/Map003.yaml",
    ]);
    expect(outcome).toEqual({ successCount: results.length, errors: [] });
  });

  it("counts nothing of a file whose write fails", async () => {
    gameMap("vx");
    project.failWrites.add("YAML/Map001.yaml");
    const { results, outcome } = await replace("vx", "actor", "Hero");
    const inCommonEvents = results.filter((r) => r.targetType === "commonEvent").length;
    expect(outcome.successCount).toBe(inCommonEvents);
    expect(outcome.errors).toEqual(["Map001.yaml: Failed to write YAML/Map001.yaml: Permission denied (os error 13)"]);
  });

  it("writes the common events without folding long lines", async () => {
    writeCommonEvents("vxace", [
      {
        id: 1,
        name: "Long",
        trigger: 0,
        switch_id: 1,
        list: [cmd(250, [{ name: "se", volume: 80, pitch: 100 }]), end()],
      },
    ]);
    const long = "a_very_long_sound_name ".repeat(6).trim();
    const { outcome } = await replace("vxace", "se", long, true);
    expect(outcome.successCount).toBe(1);
    expect(
      fileText("CommonEvents.yaml")!
        .split("\n")
        .some((line) => line.trim() === `name: ${long}`),
    ).toBe(true);
  });
});
