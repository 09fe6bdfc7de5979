// Map events edited through the page's event model on real projects of every engine — pasted,
// placed from a template, refreshed from it, newly made, with a wide event — then packed by the
// test host and loaded by Ruby with the engine's classes: every object keeps its class, sounds
// are the engine's own, the weather stays a Symbol, ghosts never share an id with a real event,
// and whatever was not edited is equal to the original.
import { execFileSync } from "node:child_process";
import { cpSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import type { EngineType } from "../ui/foundation/model";
import { parseYamlDocument, stringifyYamlMappingDocument } from "../ui/foundation/yaml";
import { readProjectFile, writeProjectFile } from "../ui/foundation/host";
import {
  copyEventsToClipboard,
  defaultEventPage,
  getEventClipboard,
  loadTemplates,
  mapSizeOf,
  nextFreeEventId,
  pasteEventsIntoMap,
  placeTemplate,
  putEventInDocument,
  readMapEvents,
  saveEventAsTemplate,
  saveMapEvents,
  type MapEvent,
} from "../ui/map";
import { ENGINES, PROJECTS, setUpFixtureProjects } from "./fixtureProjects";
import { repoRoot } from "./harness";
import { foreignSounds, objectsIn, type Described, type PackedMap } from "./packedEvents";

const CLASSES = join(repoRoot, "e2e/fixtures/map-events-classes.rb");
const projects = setUpFixtureProjects("velk-map-events-", { host: "bridged" });

const commandsOf = (event: Described) => (event.pages as Described[])[0].list as Described[];
const commandOf = (event: Described, code: number) => commandsOf(event).find((c) => c.code === code)!;
const param = (command: Described, index: number) => (command.parameters as Described[])[index];

function sounds(engine: EngineType) {
  return engine === "xp" ? { se: "RPG::AudioFile", bgm: "RPG::AudioFile" } : { se: "RPG::SE", bgm: "RPG::BGM" };
}

/** The gate's commands as the engine must see them, in the master and in each of its copies. */
function expectGateObjects(event: Described, engine: EngineType) {
  const [route, step] = engine === "xp" ? [209, 509] : [205, 505];
  const routeValue = param(commandOf(event, route), 1);
  expect(routeValue.class).toBe("RPG::MoveRoute");
  expect((routeValue.list as Described[]).map((c) => c.class)).toEqual([
    "RPG::MoveCommand",
    "RPG::MoveCommand",
    "RPG::MoveCommand",
  ]);
  expect(param((routeValue.list as Described[])[1], 0).class).toBe(sounds(engine).se);
  const stepValue = param(commandOf(event, step), 0);
  expect([stepValue.class, param(stepValue, 0).class]).toEqual(["RPG::MoveCommand", sounds(engine).se]);
  expect(param(commandOf(event, 241), 0).class).toBe(sounds(engine).bgm);
  if (engine === "vxace") expect(param(commandOf(event, 236), 0)).toEqual({ symbol: "rain" });
}

describe.each(ENGINES)("map events on %s", (engine, extension) => {
  it("pack into the engine's classes after paste, place, refresh and a new event", async () => {
    const projectPath = join(projects.root, engine);
    const original = join(projects.root, `${engine}-original`);
    cpSync(join(projectPath, "Data"), original, { recursive: true });
    expect((await projects.host.call("run_rvpacker", { action: "unpack", projectPath, database: null })).status).toBe(
      200,
    );

    const text = await readProjectFile(projectPath, "YAML/Map004.yaml");
    // The unit tests' fixtures are this map as unpacked.
    expect(text).toBe(readFileSync(join(repoRoot, `ui/map/mapEvents/testdata/${engine}.yaml`), "utf8"));

    // The map's instance (Ref1,1) follows template (1, 1), made here of Map001's first event
    // (on VX Ace its id is 2).
    const map001 = parseYamlDocument(await readProjectFile(projectPath, "YAML/Map001.yaml")).plain as {
      events: Record<string, MapEvent>;
    };
    await saveEventAsTemplate(projectPath, 1, { ...Object.values(map001.events)[0], id: 1 }, "Hero", engine);
    const templates = await loadTemplates(projectPath);

    const { doc, plain } = parseYamlDocument(text);
    const map = plain as Record<string, unknown>;
    const { events, ghostMap } = readMapEvents(map);
    const size = mapSizeOf(map);

    copyEventsToClipboard([events["4"], events["9"]], "Map004.yaml", 4, engine);
    const pasted = pasteEventsIntoMap({ ...size, events }, doc, getEventClipboard(), { x: 0, y: 0 }, true, {
      engine,
      ghostMap,
    });
    expect(pasted.ok && pasted.events.map((e) => e.id)).toEqual([13, 14]);

    const placed = placeTemplate(templates.tpl_map1_ev1, { x: 10, y: 8 }, { doc, events, ghostMap, map: size }, engine);
    putEventInDocument(doc, placed, { engine });
    events[String(placed.id)] = placed;

    const fresh: MapEvent = {
      id: nextFreeEventId(doc, events, ghostMap),
      name: "EV016",
      x: 11,
      y: 0,
      pages: [defaultEventPage(engine)],
    };
    putEventInDocument(doc, fresh, { engine });
    events[String(fresh.id)] = fresh;
    expect([placed.id, fresh.id]).toEqual([15, 16]);

    const saved = saveMapEvents(doc, events, ghostMap, { engine, map: size, templates });
    expect(saved.ghostMap).toEqual({ 4: [5, 6, 7], 13: [17, 18, 19] });
    await writeProjectFile(projectPath, "YAML/Map004.yaml", stringifyYamlMappingDocument(doc));
    expect((await projects.host.call("run_rvpacker", { action: "pack", projectPath, database: null })).status).toBe(
      200,
    );

    // Every other data file is as it was.
    const others = join(projects.root, `${engine}-others`);
    cpSync(original, others, { recursive: true });
    rmSync(join(others, `Map004.${extension}`));
    execFileSync("ruby", [join(PROJECTS, "check_projects.rb"), others, join(projectPath, "Data"), extension]);

    const packed = JSON.parse(
      execFileSync(
        "ruby",
        [CLASSES, join(original, `Map004.${extension}`), join(projectPath, "Data", `Map004.${extension}`)],
        { encoding: "utf8" },
      ),
    ) as PackedMap;
    expect(packed.keys).toEqual([4, 5, 6, 7, 9, 12, 13, 14, 15, 16, 17, 18, 19]);
    expect(packed.unchanged).toEqual([4, 5, 6, 7, 12]);
    for (const [key, event] of Object.entries(packed.events)) expect(event.id).toBe(Number(key));

    // Ghosts name existing masters, and no ghost id is a real event's.
    const ghostOf = (event: Described) =>
      /@wide_ghost: master=(\d+)/.exec(String(param(commandsOf(event)[0], 0) ?? ""))?.[1];
    const ghosts = Object.entries(packed.events)
      .filter(([, e]) => ghostOf(e))
      .map(([id, e]) => [Number(id), Number(ghostOf(e))]);
    expect(ghosts).toEqual([
      [5, 4],
      [6, 4],
      [7, 4],
      [17, 13],
      [18, 13],
      [19, 13],
    ]);

    // No object became a Hash, and every sound is of the engine's classes.
    const objects = objectsIn(packed.events);
    expect(objects.filter((o) => "hash" in o)).toEqual([]);
    expect(foreignSounds(objects, engine)).toEqual([]);

    for (const id of ["13", "17", "19"]) expectGateObjects(packed.events[id], engine);

    // The refreshed instance and the placed copy follow Map001's first event.
    for (const id of ["9", "15"]) {
      const list = commandsOf(packed.events[id]);
      expect(param(list[0], 0)).toBe("@template: 1,1");
      expect(list.every((c) => c.class === "RPG::EventCommand")).toBe(true);
    }
    if (engine === "xp") {
      expect(param(commandOf(packed.events["15"], 209), 1).class).toBe("RPG::MoveRoute");
      expect(param(commandOf(packed.events["9"], 509), 0).class).toBe("RPG::MoveCommand");
      const page = (packed.events["16"].pages as Described[])[0];
      expect(page.graphic).toMatchObject({
        class: "RPG::Event::Page::Graphic",
        character_hue: 0,
        opacity: 255,
        blend_type: 0,
      });
      expect(page).toMatchObject({ always_on_top: false, move_route: { class: "RPG::MoveRoute" } });
    }
    if (engine === "vxace") {
      expect(
        commandsOf(packed.events["15"])
          .filter((c) => c.code === 236)
          .map((c) => param(c, 0)),
      ).toEqual([{ symbol: "rain" }, { symbol: "none" }]);
    }
  });
});
