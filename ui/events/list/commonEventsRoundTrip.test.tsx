// Edits made through the list and its dialogs, written into small common-events documents through
// the foundation's merge: every class tag and Symbol stays, new objects get theirs.
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it as test, vi } from "vitest";
import type { TagEngine } from "../../foundation/model";
import { parseYamlList, setYamlListItemFields, stringifyYamlDocument } from "../../foundation/yaml";
import { tagsByPath, tagsUnder } from "../../foundation/testing/yamlTags";
import type { EventCommand } from "../structure/commandLines";
import { checkCommandList } from "../structure/listStructure";
import { CommandList } from "./CommandList";

// These render whole dialogs; on a machine busy with other work they take a while.
vi.setConfig({ testTimeout: 20_000 });
afterEach(cleanup);
beforeEach(() => {
  vi.spyOn(HTMLElement.prototype, "clientHeight", "get").mockReturnValue(900);
});

const WEATHER = `---
- null
- !ruby/object:RPG::CommonEvent
  id: 1
  list:
  - !ruby/object:RPG::EventCommand
    c: 236
    i: 0
    p:
    - !ruby/symbol rain
    - 5
    - 60
    - true
  - !ruby/object:RPG::EventCommand
    c: 0
    i: 0
    p: []
  name: Weather
  switch_id: 1
  trigger: 0
`;

const HOP = `---
- null
- !ruby/object:RPG::CommonEvent
  id: 1
  list:
  - !ruby/object:RPG::EventCommand
    c: 209
    i: 0
    p:
    - -1
    - !ruby/object:RPG::MoveRoute
      list:
      - !ruby/object:RPG::MoveCommand
        code: 44
        parameters:
        - !ruby/object:RPG::AudioFile
          name: Jump1
          pitch: 100
          volume: 80
      - !ruby/object:RPG::MoveCommand
        code: 0
        parameters: []
      repeat: false
      skippable: false
  - !ruby/object:RPG::EventCommand
    c: 509
    i: 0
    p:
    - !ruby/object:RPG::MoveCommand
      code: 44
      parameters:
      - !ruby/object:RPG::AudioFile
        name: Jump1
        pitch: 100
        volume: 80
  - !ruby/object:RPG::EventCommand
    c: 0
    i: 0
    p: []
  name: Hop
  switch_id: 1
  trigger: 0
`;

/** Mounts the first common event's list; each change is written into the document. */
function mountDocument(text: string, engine: TagEngine) {
  const { doc, items } = parseYamlList(text);
  let written: EventCommand[] | undefined;
  render(
    <CommandList
      list={items[0].list}
      context={{ engineType: engine }}
      onChangeList={(list) => {
        written = list;
        setYamlListItemFields(doc, 1, { list }, { engine, kind: "commonEvent" });
      }}
    />,
  );
  return { written: () => written, text: () => stringifyYamlDocument(doc) };
}

const row = (k: number) => document.querySelector(`[data-line="${k}"]`) as HTMLElement;

describe("edits written through the merge keep their tags", () => {
  test("VX Ace weather: edited in the generic list, the Symbol stays", () => {
    const file = mountDocument(WEATHER, "vxace");
    fireEvent.doubleClick(row(0));
    fireEvent.change(screen.getByLabelText("[1]:"), { target: { value: "9" } });
    fireEvent.click(screen.getByRole("button", { name: "Apply Changes" }));
    const text = file.text();
    expect(text).toContain("- !ruby/symbol rain\n    - 9\n");
    const tags = tagsByPath(text);
    expect(tagsUnder(tags, "1")).toBe("CommonEvent EventCommand sym EventCommand");
    expect(parseYamlList(text).items[0].name).toBe("Weather");
  });

  test("XP route: the edited route and its new 509 lines carry their classes, the step's sound too", () => {
    const file = mountDocument(HOP, "xp");
    fireEvent.doubleClick(row(0));
    fireEvent.click(screen.getByRole("button", { name: "Set Movement Route..." }));
    fireEvent.click(screen.getByRole("tab", { name: "Turning" }));
    fireEvent.click(within(screen.getByRole("tabpanel")).getByRole("button", { name: "Turn Down" }));
    fireEvent.click(within(screen.getByRole("toolbar")).getByRole("button", { name: "Move Up" }));
    fireEvent.click(screen.getByRole("button", { name: "OK" }));
    fireEvent.click(screen.getByRole("button", { name: "Apply Changes" }));

    const list = file.written()!;
    expect(list.map((line) => line.c)).toEqual([209, 509, 509, 0]);
    expect(list.slice(1, 3).map((line) => (line.p as { code: number }[])[0].code)).toEqual([16, 44]);
    expect(checkCommandList(list, "xp")).toEqual([]);
    const tags = tagsByPath(file.text());
    expect(tags["1.list.0.p.1"]).toBe("MoveRoute");
    expect(tagsUnder(tags, "1.list.0.p.1.list")).toBe("MoveCommand MoveCommand AudioFile MoveCommand");
    expect(tagsUnder(tags, "1.list.1")).toBe("EventCommand MoveCommand");
    expect(tagsUnder(tags, "1.list.2")).toBe("EventCommand MoveCommand AudioFile");
    expect(tags["1.list.3"]).toBe("EventCommand");
    // XP's routes have no wait; the route editor adds none.
    expect(file.text()).not.toContain("wait:");
  });
});
