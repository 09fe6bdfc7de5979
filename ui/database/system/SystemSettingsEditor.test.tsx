import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import type { EngineType } from "../../foundation/model";
import { fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { SYSTEM, mountSystemScreen } from "../testing/systemScreen";
import { SystemSettingsEditor } from "./SystemSettingsEditor";
import type { SystemTab } from "./systemModel";

beforeEach(resetProject);
afterEach(cleanup);

const ACE = `--- !ruby/object:RPG::System
game_title: Ace Test # shown on the title
currency_unit: G
opt_followers: true
window_tone: !ruby/object:Tone
  red: 0.0
  green: 0.0
  blue: 0.0
  gray: 0.0
elements:
  - null
  - Fire
  - Ice
  - Thunder
  - Water
  - Earth
skill_types:
  - null
  - Magic
party_members:
  - 1
  - 2
test_battlers:
  - !ruby/object:RPG::System::TestBattler
    actor_id: 1
    level: 5
    equips: [1, 0, 0, 0, 0]
`;

// Each engine's own System, without the keys only other engines store.
const XP_SYSTEM = `--- !ruby/object:RPG::System
words: !ruby/object:RPG::System::Words
  gold: G
elements:
  - null
  - Fire
`;
const VX_SYSTEM = `--- !ruby/object:RPG::System
game_title: VX Test
elements:
  - null
  - Fire
`;
const OWN: Record<EngineType, string> = { xp: XP_SYSTEM, vx: VX_SYSTEM, vxace: ACE, unknown: ACE };

function mount(engineType: EngineType, text: string, initialTab?: SystemTab) {
  return mountSystemScreen(
    (props) => <SystemSettingsEditor {...props} engineType={engineType} initialTab={initialTab} />,
    text,
  );
}

const tab = (id: string) => fireEvent.click(screen.getByTestId(`system-tab-${id}`));
const type = (testId: string, text: string) =>
  fireEvent.change(screen.getByTestId(testId), { target: { value: text } });
// A total takes effect on Enter or when the field is left, after any question.
const commitTotal = async (text: string, how: "Enter" | "blur" = "Enter") => {
  const total = screen.getByTestId("type-total");
  fireEvent.change(total, { target: { value: text } });
  await act(async () => {
    if (how === "Enter") fireEvent.keyDown(total, { key: "Enter" });
    else fireEvent.blur(total);
  });
};

// engine, tab, labels shown, labels not shown (on the engine's own System)
const LAYOUTS: [EngineType, SystemTab, string[], string[]][] = [
  ["xp", "general", ["Currency Unit"], ["Game Title", "Options", "Window Color Tone", "Start in Transparent Mode"]],
  [
    "vx",
    "general",
    ["Game Title", "Currency Unit"],
    ["Options", "Window Color Tone", "Knockout from Floor Damage", "Show Party Followers"],
  ],
  ["vxace", "general", ["Show Party Followers", "Display Battle EXP Earned", "Color Preview:"], []],
  ["xp", "starting", ["Player Starting Position", "Starting Party Members"], ["Vehicle Starting Positions"]],
  ["vx", "starting", ["Vehicle Starting Positions", "Boat", "Ship", "Airship"], []],
  ["xp", "types", ["Total Elements"], ["Skill Types", "Weapon Types"]],
  ["vxace", "types", ["Elements", "Skill Types", "Weapon Types", "Armor Types"], []],
  ["xp", "audio", ["Sound Effects (SE) (12)", "Shop", "Actor Collapse"], ["Enemy Attack", "Boss Collapse 1"]],
  ["vx", "audio", ["Sound Effects (SE) (20)", "Actor Damage", "Use Skill"], ["Boss Collapse 1", "Magic Reflection"]],
  ["vxace", "audio", ["Sound Effects (SE) (24)", "Boss Collapse 2", "Magic Reflection", "Game Over ME / SE"], []],
  [
    "xp",
    "graphics",
    ["Windowskin Graphic", "Title Graphic", "Game Over Graphic", "Battle Transition Graphic"],
    ["Title Background (Titles1)"],
  ],
  ["vxace", "graphics", ["Title Background (Titles1)", "Title Frame / Logo (Titles2)"], ["Title Graphic"]],
  ["vx", "graphics", ["System Graphics (XP)"], ["Title Graphic", "Windowskin Graphic"]],
  ["unknown", "graphics", ["System Graphics (XP)"], ["Title Graphic", "Title Background (Titles1)"]],
  ["vxace", "battleTest", ["Test Troop ID", "Battle Test Party", "Level"], ["No initial party members."]],
];

describe("system settings layout", () => {
  it.each(LAYOUTS)("%s %s shows %j and not %j", async (engine, initialTab, shown, hidden) => {
    await mount(engine, OWN[engine], initialTab);
    for (const text of shown) expect(screen.getAllByText(text).length).toBeGreaterThan(0);
    for (const text of hidden) expect(screen.queryByText(text)).toBeNull();
  });

  it.each([
    ["xp", "game_title: Old", "Game Title"],
    ["vx", "window_tone: [0, 0, 0, 0]", "Window Color Tone"],
    ["vx", "opt_floor_death: true", "Knockout from Floor Damage"],
  ] as const)("%s shows the field over %s, which the engine lacks, as %s", async (engine, line, label) => {
    await mount(engine, `${OWN[engine]}${line}\n`, "general");
    expect(screen.getAllByText(label).length).toBeGreaterThan(0);
  });

  it("shows the defaults of a system that has none of the keys", async () => {
    await mount("vxace", "--- !ruby/object:RPG::System\nstart_x: oops\n", "starting");
    expect((screen.getByTestId("system-start_map_id") as HTMLInputElement).value).toBe("1");
    expect(screen.getByText("No initial party members.")).toBeInTheDocument();
    tab("battleTest");
    expect((screen.getByTestId("system-test_troop_id") as HTMLInputElement).value).toBe("1");
    tab("general");
    expect((screen.getByTestId("system-currency") as HTMLInputElement).value).toBe("G");
    expect(screen.getByTestId("tone-preview")).toHaveStyle({ backgroundColor: "rgb(30, 38, 56)" });
  });
});

describe("system settings edits", () => {
  it("edits the General tab in place and previews the tone", async () => {
    const file = await mount("vxace", ACE);
    type("system-game_title", "Ace Quest");
    fireEvent.click(screen.getByLabelText("Start in Transparent Mode"));
    fireEvent.click(screen.getByLabelText("Show Party Followers"));
    type("tone-gray", "255");
    expect(screen.getByTestId("tone-preview")).toHaveStyle({ backgroundColor: "rgb(38, 38, 38)" });
    expect(await file.save()).toEqual([SYSTEM]);
    expect(file.file()).toBe(
      ACE.replace("Ace Test # shown", "Ace Quest # shown")
        .replace("opt_followers: true", "opt_followers: false")
        .replace("  gray: 0.0", "  gray: 255.0")
        .concat("opt_transparent: true\n"),
    );
  });

  it("sets the elements' total once committed, asking before it drops names, and names an entry", async () => {
    const file = await mount("vxace", ACE, "types");
    const total = screen.getByTestId("type-total") as HTMLInputElement;
    expect(total.value).toBe("5");
    // Typing 10 over 5 passes through 1, which must not cut the list.
    type("type-total", "1");
    type("type-total", "10");
    expect(screen.getByTestId("type-5")).toHaveValue("Earth");
    await commitTotal("10", "blur");
    expect(screen.getByTestId("type-10")).toHaveValue("");
    expect(fakeServices.askYesNo).not.toHaveBeenCalled();

    project.confirmAnswer = false;
    await commitTotal("3");
    expect(fakeServices.askYesNo).toHaveBeenCalledWith(
      "Lower the total to 3? These names will be lost: #04 Water, #05 Earth",
    );
    expect(screen.getByTestId("type-5")).toHaveValue("Earth");
    expect(total.value).toBe("10");
    project.confirmAnswer = true;
    await commitTotal("3");
    expect(screen.queryByTestId("type-4")).toBeNull();
    type("type-2", "Frost");
    fireEvent.click(screen.getByRole("tab", { name: "Skill Types" }));
    expect((screen.getByTestId("type-total") as HTMLInputElement).value).toBe("1");
    type("type-1", "Arts");
    await file.save();
    expect(file.file()).toContain(
      "elements:\n  - null\n  - Fire\n  - Frost\n  - Thunder\nskill_types:\n  - null\n  - Arts\n",
    );
  });

  it("adds and removes party members and test battlers", async () => {
    const file = await mount("vxace", ACE, "starting");
    fireEvent.click(screen.getByText("Add Party Member"));
    const members = screen.getAllByTestId("party-member");
    fireEvent.change(within(members[2]).getByLabelText("Actor ID"), { target: { value: "7" } });
    fireEvent.click(within(members[0]).getByTitle("Remove Member"));
    tab("battleTest");
    fireEvent.change(screen.getByLabelText("Level"), { target: { value: "12" } });
    fireEvent.click(screen.getByTestId("add-battler"));
    expect(screen.getAllByTestId("test-battler")).toHaveLength(2);
    await file.save();
    expect(file.file()).toContain("party_members:\n  - 2\n  - 7\n");
    expect(file.file()).toContain(
      "  - !ruby/object:RPG::System::TestBattler\n    actor_id: 1\n    level: 12\n    equips: [1, 0, 0, 0, 0]\n  - !ruby/object:RPG::System::TestBattler\n    actor_id: 1\n    level: 1\n",
    );
  });

  it("writes the typed number as typed, and nothing for one past the safe range", async () => {
    const file = await mount("xp", "--- !ruby/object:RPG::System\nstart_x: 5\n", "starting");
    type("system-start_x", "-3");
    type("system-start_y", "99999999999999999999");
    await file.save();
    expect(file.file()).toBe("--- !ruby/object:RPG::System\nstart_x: -3\n");
  });
});

describe("values of the wrong kind", () => {
  const BROKEN = `--- !ruby/object:RPG::System
words: [1, 2]
terms: text
sounds: { a: 1 }
window_tone: red
party_members: many
test_battlers: { a: 1 }
elements: 5
boat: [1]
title_bgm: 7
start_map_id: "twelve"
cursor_se: [x]
`;

  it.each<EngineType>(["xp", "vx", "vxace"])("%s: every tab shows defaults and takes an edit", async (engine) => {
    const file = await mount(engine, BROKEN);
    type("system-currency", "Gil");
    if (engine !== "xp") type("tone-blue", "9");
    tab("starting");
    fireEvent.click(screen.getByText("Add Party Member"));
    tab("types");
    await commitTotal("2");
    tab("audio");
    expect(screen.getAllByText("(None)").length).toBeGreaterThan(10);
    tab("graphics");
    tab("battleTest");
    fireEvent.click(screen.getByTestId("add-battler"));
    expect(await file.save()).toEqual([SYSTEM]);
    const saved = file.file()!;
    expect(saved).toContain("party_members:\n  - 1\n");
    expect(saved).toContain('elements:\n  - ""\n  - ""\n  - ""\n');
    expect(saved).toMatch(/test_battlers:\n {2}- !ruby\/object:RPG::System::TestBattler\n/);
    expect(saved).toContain('start_map_id: "twelve"\n');
  });
});
