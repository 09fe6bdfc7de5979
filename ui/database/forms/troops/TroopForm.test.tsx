import "../../../foundation/page/i18n";
import { cleanup, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { EngineType } from "../../../foundation/model";
import { tagsByPath } from "../../../foundation/testing/yamlTags";
import { editList } from "../../testing/itemEditing";
import { withAddedMember } from "./troopModel";

afterEach(cleanup);

// Members stored without `immortal`, as some projects keep them, and a troop without members.
const ACE_TROOPS = `---
- null
- !ruby/object:RPG::Troop
  id: 1
  name: Bats
  members:
    - !ruby/object:RPG::Troop::Member
      enemy_id: 1
      x: 200
      y: 250
      hidden: false
    - !ruby/object:RPG::Troop::Member
      enemy_id: 2
      x: 300 # right side
      y: 250
      hidden: true
  pages:
    - !ruby/object:RPG::Troop::Page
      span: 0
      list:
        - !ruby/object:RPG::EventCommand
          c: 101
          i: 0
          p: []
        - !ruby/object:RPG::EventCommand
          c: 401
          i: 0
          p: []
        - !ruby/object:RPG::EventCommand
          code: 250
          indent: 0
          parameters: []
        - !ruby/object:RPG::EventCommand
          c: 0
          i: 0
          p: []
    - !ruby/object:RPG::Troop::Page
      span: 1
- !ruby/object:RPG::Troop
  id: 2
  name: Empty
  members: []
  pages: []
`;

/** The tags of the members of the root list's entry at `index`. */
function members(text: string, index: number) {
  const tags = tagsByPath(text);
  return Object.entries(tags)
    .filter(([path]) => path.startsWith(`${index}.members.`))
    .map(([path, tag]) => `${path} ${tag}`);
}

const memberRows = () => screen.getAllByTestId("troop-member");
const select = (name: string) => fireEvent.click(screen.getByText(name));

describe("troop form", () => {
  it.each<[EngineType, string[]]>([
    ["xp", ["enemy_id", "x", "y", "hidden", "immortal"]],
    ["vx", ["enemy_id", "x", "y", "hidden", "immortal"]],
    ["vxace", ["enemy_id", "x", "y", "hidden"]],
  ])("%s: places the first five new members on the staggered row, with the keys %j", (engine, keys) => {
    let list: unknown[] = [];
    for (let i = 0; i < 5; i++) list = withAddedMember(engine, list);
    expect(list.map((m) => [(m as { x: number }).x, (m as { y: number }).y])).toEqual([
      [200, 150],
      [260, 180],
      [320, 210],
      [380, 240],
      [200, 170],
    ]);
    for (const member of list) expect(Object.keys(member as object)).toEqual(keys);
  });

  it.each<[EngineType, string]>([
    ["xp", "      immortal: false\n"],
    ["vx", "      immortal: false\n"],
    ["vxace", ""],
  ])("%s: the first member of an empty troop is a tagged member with the engine's keys", (engine, immortal) => {
    const edit = editList("Troops", engine, ACE_TROOPS);
    select("Empty");
    expect(screen.getByText("No enemies placed in this troop.")).toBeInTheDocument();
    fireEvent.click(screen.getByTestId("troop-add-member"));
    const member = { enemy_id: 1, x: 200, y: 150, hidden: false, ...(immortal ? { immortal: false } : {}) };
    expect(edit.patches).toEqual([{ members: [member] }]);
    expect(members(edit.text(), 2)).toEqual(["2.members.0 Troop::Member"]);
    expect(edit.text()).toContain(
      `  members:\n    - !ruby/object:RPG::Troop::Member\n      enemy_id: 1\n      x: 200\n      y: 150\n      hidden: false\n${immortal}  pages: []\n`,
    );
  });

  it("tags a member added beside members stored without immortal, and keeps theirs as read", () => {
    const edit = editList("Troops", "vxace", ACE_TROOPS);
    fireEvent.click(screen.getByTestId("troop-add-member"));
    expect(members(edit.text(), 1)).toEqual([
      "1.members.0 Troop::Member",
      "1.members.1 Troop::Member",
      "1.members.2 Troop::Member",
    ]);
    expect(edit.text()).toContain(
      "      hidden: true\n    - !ruby/object:RPG::Troop::Member\n      enemy_id: 1\n      x: 320\n      y: 210\n",
    );
  });

  it("changes one member's Y, reporting every member as read and keeping tags, comments and keys", () => {
    const edit = editList("Troops", "vxace", ACE_TROOPS);
    fireEvent.change(within(memberRows()[1]).getByLabelText("Y Position"), { target: { value: "180" } });
    expect(edit.patches).toEqual([
      {
        members: [
          { enemy_id: 1, x: 200, y: 250, hidden: false },
          { enemy_id: 2, x: 300, y: 180, hidden: true },
        ],
      },
    ]);
    expect(edit.text()).toBe(
      ACE_TROOPS.replace("      x: 300 # right side\n      y: 250", "      x: 300 # right side\n      y: 180"),
    );
  });

  it.each([
    ["Enemy ID", "", { enemy_id: 1 }],
    ["X Position", "3.9", { x: 3 }],
    ["Y Position", "-40", { y: -40 }],
    ["X Position", "99999999999999999999", null],
  ])("reads %s typed as %j", (label, typed, change) => {
    const edit = editList("Troops", "vxace", ACE_TROOPS);
    fireEvent.change(within(memberRows()[0]).getByLabelText(label), { target: { value: typed } });
    if (change === null) expect(edit.patches).toEqual([]);
    else
      expect(edit.patches[0].members).toEqual([
        { enemy_id: 1, x: 200, y: 250, hidden: false, ...change },
        { enemy_id: 2, x: 300, y: 250, hidden: true },
      ]);
  });

  it("sets the flags and removes a member, leaving the others as they were", () => {
    const edit = editList("Troops", "vx", ACE_TROOPS);
    fireEvent.click(within(memberRows()[0]).getByLabelText("Immortal"));
    expect(edit.patches[0].members).toEqual([
      { enemy_id: 1, x: 200, y: 250, hidden: false, immortal: true },
      { enemy_id: 2, x: 300, y: 250, hidden: true },
    ]);
    fireEvent.click(within(memberRows()[0]).getByTitle("Remove Member"));
    expect(edit.patches[1].members).toEqual([{ enemy_id: 2, x: 300, y: 250, hidden: true }]);
    expect(members(edit.text(), 1)).toEqual(["1.members.0 Troop::Member"]);
    expect(edit.text()).toContain("x: 300 # right side");
  });

  it("on VX Ace has no Immortal box, and keeps an immortal an earlier version wrote under the member's other properties", () => {
    const written = ACE_TROOPS.replace("      hidden: true\n", "      hidden: true\n      immortal: true\n");
    const edit = editList("Troops", "vxace", written);
    expect(screen.queryByLabelText("Immortal")).toBeNull();
    expect(within(memberRows()[0]).queryByTestId("member-other-properties")).toBeNull();
    const other = within(within(memberRows()[1]).getByTestId("member-other-properties"));
    expect(other.getByLabelText("immortal")).toBeChecked();

    fireEvent.click(within(memberRows()[1]).getByLabelText("Appear Halfway"));
    expect(edit.patches[0].members).toEqual([
      { enemy_id: 1, x: 200, y: 250, hidden: false },
      { enemy_id: 2, x: 300, y: 250, hidden: false, immortal: true },
    ]);
    fireEvent.click(other.getByLabelText("immortal"));
    expect(edit.patches[1].members).toEqual([
      { enemy_id: 1, x: 200, y: 250, hidden: false },
      { enemy_id: 2, x: 300, y: 250, hidden: false, immortal: false },
    ]);
  });

  it("counts each battle page's commands, not the closing one, by c or code", () => {
    editList("Troops", "vxace", ACE_TROOPS);
    const pages = within(screen.getByTestId("troop-pages"));
    expect(pages.getByText("Page #1").nextSibling).toHaveTextContent("3 Commands");
    expect(pages.getByText("Page #2").nextSibling).toHaveTextContent("0 Commands");
  });

  it("shows members of the wrong kind as none and a member that is no mapping with defaults", () => {
    const broken =
      "---\n- !ruby/object:RPG::Troop\n  id: 1\n  name: Broken\n  members: 3\n  pages: {}\n- !ruby/object:RPG::Troop\n  id: 2\n  name: Odd\n  members:\n    - null\n";
    const edit = editList("Troops", "xp", broken);
    expect(screen.getByText("No enemies placed in this troop.")).toBeInTheDocument();
    fireEvent.click(screen.getByTestId("troop-add-member"));
    expect(edit.patches[0]).toEqual({ members: [{ enemy_id: 1, x: 200, y: 150, hidden: false, immortal: false }] });
    select("Odd");
    fireEvent.change(screen.getByLabelText("Enemy ID"), { target: { value: "4" } });
    expect(edit.patches[1]).toEqual({ members: [{ enemy_id: 4, x: 0, y: 0, hidden: false, immortal: false }] });
    expect(members(edit.text(), 1)).toEqual(["1.members.0 Troop::Member"]);
  });
});
