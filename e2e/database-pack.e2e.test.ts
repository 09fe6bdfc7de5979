// The shell's database edits, undo and redo on small tagged files of every battle database type,
// through the test host: undos give the file back byte for byte, and the redone edits pack into
// data that Ruby loads with the same classes, the new values and the binary text unchanged.
import { execFileSync } from "node:child_process";
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { DATA_EXT, PROJECTS, setUpFixtureProjects } from "./fixtureProjects";
import { showDatabaseTab } from "../ui/database/testing/databaseTab";
import { ROUND_TRIP_TABS, fieldEdit, fixtureText } from "../ui/database/testing/roundTripFixtures";

const projects = setUpFixtureProjects("velk-database-pack-", { host: "bridged" });

// Prints what Ruby sees of each file: classes, names, the edited key, the binary text as hex.
const RUBY_VIEW = `
ARGV.each_slice(2) do |path, key|
  list = Marshal.load(File.binread(path))
  first, lost, second = list[1], list[2], list[3]
  v = ->(o, k) { o.instance_variable_get(:"@#{k}") }
  puts [File.basename(path), first.class, v[first, :name], v[first, key].inspect, v[first, :raw].unpack1('H*'),
        v[first, :flag].inspect, v[first, :grid].class, lost.class, v[lost, :name], v[lost, :id].inspect,
        v[second, :name].unpack1('H*')].join(' | ')
end
`;

describe.each(["xp", "vx", "vxace"] as const)("database files of %s", (engine) => {
  it("undo gives the text back; redone edits pack into what Ruby loads", async () => {
    const { createShell } = await import("../ui/shell/shell");
    const project = join(projects.root, engine);
    await projects.host.call("run_rvpacker", { action: "unpack", projectPath: project, database: null });
    for (const tab of ROUND_TRIP_TABS) writeFileSync(join(project, "YAML", `${tab}.yaml`), fixtureText(engine, tab));

    const shell = createShell();
    await shell.project.openProject(project);
    expect(shell.getState().engineType).toBe(engine);
    for (const tab of ROUND_TRIP_TABS) {
      const field = fieldEdit(engine, tab);
      await shell.screen.switchTab(tab);
      const shown = await showDatabaseTab(shell.screen.screenContract(shell.getState()), tab);
      expect(shown.getState().items).toHaveLength(3);
      shown.changeItem(1, { name: "Renamed" });
      shown.changeItem(1, { [field.key]: field.value });
      shown.changeItem(undefined, { name: "Not saved" });
      shell.screen.undo();
      shell.screen.undo();
      expect(await shell.screen.saveCurrentTab()).toBe(true);
      expect(readFileSync(join(project, "YAML", `${tab}.yaml`), "utf8"), tab).toBe(fixtureText(engine, tab));
      shell.screen.redo();
      shell.screen.redo();
      expect(await shell.screen.saveCurrentTab()).toBe(true);
    }
    await projects.host.call("run_rvpacker", { action: "pack", projectPath: project, database: null });

    const args = ROUND_TRIP_TABS.flatMap((tab) => [
      join(project, "Data", `${tab}.${DATA_EXT[engine]}`),
      fieldEdit(engine, tab).key,
    ]);
    const view = execFileSync("ruby", ["-r", join(PROJECTS, "rpg_classes.rb"), "-e", RUBY_VIEW, ...args], {
      encoding: "utf8",
    });
    const expected = ROUND_TRIP_TABS.map((tab) => {
      const { value } = fieldEdit(engine, tab);
      const klass = tab === "Classes" ? "RPG::Class" : `RPG::${tab.replace(/ies$/, "y").replace(/s$/, "")}`;
      return [
        `${tab}.${DATA_EXT[engine]}`,
        klass,
        "Renamed",
        String(value),
        "82a082a2",
        ":sharp",
        "Table",
        klass,
        "Without an id",
        "nil",
        "fffe00616263",
      ].join(" | ");
    });
    expect(view.trim().split("\n")).toEqual(expected);
  }, 60_000);
});
