// Terms, System, troop, animation and tileset edits made through the page's own modules on the
// generated projects of every engine, packed by the test host and loaded by Ruby: only the edited
// values differ from the original data, and every object the edits created has the engine's class.
import { execFileSync } from "node:child_process";
import { cpSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { beforeAll, describe, expect, it } from "vitest";
import type { EngineType, PlainRecord, TagEngine } from "../ui/foundation/model";
import { stringifyYamlMappingDocument } from "../ui/foundation/yaml";
import type { DatabaseTab } from "../ui/database";
import { frameMaxPatch } from "../ui/database/forms/animations/animationModel";
import { withName } from "../ui/database/forms/tilesets/tilesetModel";
import { withAddedMember } from "../ui/database/forms/troops/troopModel";
import { setTermsCurrency } from "../ui/database/terms/TermsEditor";
import { addTestBattler, setSlotSound, setToneChannel } from "../ui/database/system/systemEdits";
import { SystemDocument, readSystemText } from "../ui/database/systemFile/systemDocument";
import { showDatabaseTab } from "../ui/database/testing/databaseTab";
import { DATA_EXT, dataDifferences, describeData, setUpFixtureProjects } from "./fixtureProjects";
import { repoRoot } from "./harness";

const projects = setUpFixtureProjects("velk-system-pack-", { host: "bridged" });

beforeAll(() => {
  execFileSync("ruby", [join(repoRoot, "e2e/fixtures/make-project.rb"), join(projects.root, "quest")]);
});

type ItemEdit = [DatabaseTab, number, (engine: EngineType, item: PlainRecord) => PlainRecord];

interface Case {
  project: string;
  engine: TagEngine;
  system: (system: SystemDocument) => void;
  items: ItemEdit[];
  /** The differences Ruby finds from the original data, and what it finds at the paths. */
  differences: string[];
  facts: Record<string, string>;
}

const addMember: ItemEdit[2] = (engine, item) => ({ members: withAddedMember(engine, item.members as unknown[]) });
const twoFrames: ItemEdit[2] = (engine, item) => frameMaxPatch(engine, item, 2)!;

const CASES: Case[] = [
  {
    project: "xp",
    engine: "xp",
    system: (s) => {
      s.setNested("words", "hp", "Vigor");
      setSlotSound(s, 1, { name: "003-Decide", volume: 90, pitch: 100 });
      addTestBattler(s);
    },
    items: [
      ["Troops", 1, addMember],
      ["Animations", 1, twoFrames],
      ["Tilesets", 1, (_engine, item) => ({ autotile_names: withName(item.autotile_names, 7, 4, "Water") })],
    ],
    differences: [
      'System.rxdata.@words.@hp: "HP" became "Vigor"',
      'System.rxdata.@decision_se.@name: "002-System02" became "003-Decide"',
      "System.rxdata.@decision_se.@volume: 80 became 90",
      "System.rxdata.@test_battlers: 0 items became 1",
      "Troops.rxdata[1].@members: 1 items became 2",
      "Animations.rxdata[1].@frame_max: 1 became 2",
      "Animations.rxdata[1].@frames: 1 items became 2",
      'Tilesets.rxdata[1].@autotile_names[4]: "" became "Water"',
    ],
    facts: {
      "System.words": "RPG::System::Words",
      "System.decision_se": "RPG::AudioFile",
      "System.sounds": "nil",
      "System.test_battlers.0": "RPG::System::TestBattler",
      "System.test_battlers.0.armor4_id": "0",
      "System.test_battlers.0.equips": "nil",
      "Troops.1.members.1": "RPG::Troop::Member",
      "Troops.1.members.1.x": "260",
      "Animations.1.frames.1": "RPG::Animation::Frame",
      "Animations.1.frames.1.cell_data": "Table",
    },
  },
  {
    project: "vx",
    engine: "vx",
    system: (s) => {
      s.setNested("terms", "fight", "Battle");
      setTermsCurrency(s, "Zeny");
      setSlotSound(s, 5, { name: "Save", volume: 80, pitch: 100 });
      s.setSound("bgm", { name: "Airship", volume: 100, pitch: 100 }, "airship");
      setToneChannel(s, "red", 40);
      addTestBattler(s);
    },
    items: [["Animations", 1, twoFrames]],
    differences: [
      'System.rvdata.@terms.@fight: "Fight" became "Battle"',
      'System.rvdata.@terms.@gold: "G" became "Zeny"',
      "System.rvdata.@sounds: 2 items became 6",
      "System.rvdata.@test_battlers: 1 items became 2",
      "System.rvdata: added @airship, @window_tone",
      "Animations.rvdata[1].@frame_max: 1 became 2",
      "Animations.rvdata[1].@frames: 1 items became 2",
    ],
    facts: {
      "System.terms": "RPG::System::Terms",
      "System.terms.commands": "nil",
      "System.sounds.5": "RPG::SE",
      "System.sounds.3": "RPG::SE",
      "System.airship": "RPG::System::Vehicle",
      "System.airship.bgm": "RPG::BGM",
      "System.airship.character_name": '""',
      "System.window_tone": "Tone",
      "System.test_battlers.1": "RPG::System::TestBattler",
      "System.test_battlers.1.weapon_id": "0",
      "Animations.1.frames.1": "RPG::Animation::Frame",
    },
  },
  {
    project: "vxace",
    engine: "vxace",
    system: (s) => {
      s.setNestedListEntry("terms", "commands", 12, "Arms", 23);
      setToneChannel(s, "gray", 120);
      addTestBattler(s);
    },
    items: [["Troops", 2, addMember]],
    differences: [
      "System.rvdata2.@terms: added @commands",
      "System.rvdata2.@window_tone.@gray: 0.0 became 120.0",
      "System.rvdata2: added @test_battlers",
      "Troops.rvdata2[2].@members: 0 items became 1",
    ],
    facts: {
      "System.terms": "RPG::System::Terms",
      "System.terms.commands": "23 items",
      "System.terms.commands.12": '"Arms"',
      "System.window_tone": "Tone",
      "System.test_battlers.0": "RPG::System::TestBattler",
      "System.test_battlers.0.equips": "5 items",
      "Troops.2.members.0": "RPG::Troop::Member",
      "Troops.2.members.0.x": "200",
      "Troops.2.members.0.y": "150",
      "Troops.2.members.0.immortal": "nil",
    },
  },
  {
    project: "quest",
    engine: "vxace",
    system: (s) => s.setNestedListEntry("terms", "basic", 0, "Rank", 8),
    items: [],
    differences: ["System.rvdata2.@terms: nil became RPG::System::Terms"],
    facts: {
      "System.terms": "RPG::System::Terms",
      "System.terms.basic.0": '"Rank"',
      "System.terms.params": "8 items",
      "System.terms.etypes": "5 items",
      "System.terms.commands": "23 items",
    },
  },
];

describe.each(CASES)("$project", (c) => {
  it("packs the edits into data Ruby loads with the engine's classes and nothing else changed", async () => {
    const { createShell } = await import("../ui/shell/shell");
    const project = join(projects.root, c.project);
    const ext = DATA_EXT[c.engine];
    cpSync(join(project, "Data"), join(projects.root, `${c.project}-original`), { recursive: true });
    await projects.host.call("run_rvpacker", { action: "unpack", projectPath: project, database: null });

    const systemPath = join(project, "YAML", "System.yaml");
    const read = readSystemText(readFileSync(systemPath, "utf8"));
    if ("error" in read) throw new Error(read.error);
    const system = new SystemDocument(read.doc, read.plain, c.engine);
    c.system(system);
    writeFileSync(systemPath, stringifyYamlMappingDocument(system.doc));

    const shell = createShell();
    await shell.project.openProject(project);
    for (const [tab, id, patch] of c.items) {
      await shell.screen.switchTab(tab);
      const shown = await showDatabaseTab(shell.screen.screenContract(shell.getState()), tab);
      const item = shown.getState().items.find((entry) => entry.id === id)!;
      shown.changeItem(id, patch(c.engine, item));
      expect(await shell.screen.saveCurrentTab()).toBe(true);
    }
    const packed = await projects.host.call("run_rvpacker", { action: "pack", projectPath: project, database: null });
    expect(packed.status).toBe(200);

    const check = dataDifferences(join(projects.root, `${c.project}-original`), join(project, "Data"), ext);
    expect(check.sort()).toEqual([...c.differences].sort());
    expect(describeData(join(project, "Data"), ext, Object.keys(c.facts))).toEqual(c.facts);
  }, 60_000);
});
