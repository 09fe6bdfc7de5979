import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { clearProjectCaches } from "../../foundation/host";
import type { PlainRecord, EngineType } from "../../foundation/model";
import { setLanguage } from "../../foundation/page/i18n";
import { installFakeBridge, removeFakeBridge } from "../../foundation/testing/fakeBridge";
import { DatabaseEditor, type DatabaseEditorProps } from "./DatabaseEditor";
import type { DatabaseTab } from "../model/databaseTabs";

let reads: Map<string, (text: string) => void>;
let files: Record<string, string[]>;

beforeEach(() => {
  clearProjectCaches();
  reads = new Map();
  files = {};
  installFakeBridge((cmd, args) => {
    if (cmd === "list_project_files") return files[args!.subDir as string] ?? [];
    if (cmd === "read_file_base64") return new Promise((resolve) => reads.set(args!.relativePath as string, resolve));
    return null;
  });
});
afterEach(() => {
  cleanup();
  removeFakeBridge();
});

function props(type: DatabaseTab, items: PlainRecord[], extra: Partial<DatabaseEditorProps> = {}): DatabaseEditorProps {
  return {
    type,
    items,
    iconSetBase64: "",
    projectPath: "/p",
    engineType: "vxace" as EngineType,
    onItemChange: vi.fn(),
    canUndo: false,
    canRedo: false,
    onUndo: vi.fn(),
    onRedo: vi.fn(),
    ...extra,
  };
}

const rowTexts = () => screen.queryAllByTestId("database-row").map((row) => row.textContent);
const nameField = () => screen.getByTestId("database-name") as HTMLInputElement;

describe("the item list", () => {
  const WEAPONS = [
    { id: 1, name: "Dagger", price: 50 },
    { id: 10, name: "Long Sword", price: 300 },
    { id: 21, name: "" },
  ];

  it("lists rows with id, name or Untitled and the details each item has", () => {
    render(
      <DatabaseEditor
        {...props("Enemies", [
          { id: 1, name: "Slime", maxhp: 300 },
          { id: 2, name: "", mp_cost: 5, price: 9 },
        ])}
      />,
    );
    expect(rowTexts()).toEqual(["#001SlimeHP: 300", "#002Untitled9 G · 5 MP"]);
  });

  it("filters by name and id, and keeps the selection", () => {
    render(<DatabaseEditor {...props("Weapons", WEAPONS)} />);
    fireEvent.click(screen.getAllByTestId("database-row")[1]);
    const filter = screen.getByTestId("database-filter");
    expect(filter).toHaveAttribute("placeholder", "Filter Weapons...");
    fireEvent.change(filter, { target: { value: "SWORD" } });
    expect(rowTexts()).toEqual(["#010Long Sword300 G"]);
    fireEvent.change(filter, { target: { value: "1" } });
    expect(rowTexts()).toHaveLength(3);
    for (const id of ["10", "#10", "010", "#010"]) {
      fireEvent.change(filter, { target: { value: id } });
      expect(rowTexts()).toEqual(["#010Long Sword300 G"]);
    }
    fireEvent.change(filter, { target: { value: "zzz" } });
    expect(rowTexts()).toEqual([]);
    expect(nameField()).toHaveValue("Long Sword");
  });

  it("names the tab in the page's language in the filter box and the header", async () => {
    await act(() => setLanguage("it"));
    try {
      render(<DatabaseEditor {...props("Actors", [{ id: 1, name: "Eric" }])} />);
      expect(screen.getByTestId("database-filter")).toHaveAttribute("placeholder", "Filtra Personaggi...");
      expect(screen.getByTestId("database-id-badge").nextSibling).toHaveTextContent("Personaggi");
    } finally {
      await act(() => setLanguage("en"));
    }
  });

  it("moves with the keys, and the filter box hands Down to the list", () => {
    render(<DatabaseEditor {...props("Weapons", WEAPONS)} />);
    const list = screen.getByTestId("database-list");
    fireEvent.keyDown(list, { key: "ArrowDown" });
    expect(nameField()).toHaveValue("Long Sword");
    fireEvent.keyDown(list, { key: "End" });
    expect(nameField()).toHaveValue("");
    fireEvent.keyDown(list, { key: "Home" });
    expect(nameField()).toHaveValue("Dagger");
    fireEvent.keyDown(screen.getByTestId("database-filter"), { key: "ArrowDown" });
    expect(document.activeElement).toBe(list);
  });

  it("starts over with a cleared filter on the first item when the tab changes", () => {
    const { rerender } = render(
      <DatabaseEditor
        {...props("Items", [
          { id: 1, name: "Potion" },
          { id: 2, name: "Ether" },
        ])}
      />,
    );
    fireEvent.change(screen.getByTestId("database-filter"), { target: { value: "eth" } });
    fireEvent.click(screen.getByText("Ether"));
    rerender(<DatabaseEditor {...props("Weapons", WEAPONS)} />);
    expect(screen.getByTestId("database-filter")).toHaveValue("");
    expect(nameField()).toHaveValue("Dagger");
  });

  it("offers undo and redo as the shell allows", () => {
    const onUndo = vi.fn();
    render(<DatabaseEditor {...props("Items", [{ id: 1 }], { canUndo: true, onUndo })} />);
    expect(screen.getByTestId("database-undo")).toHaveAttribute("title", "Undo (Ctrl+Z)");
    expect(screen.getByTestId("database-redo")).toBeDisabled();
    fireEvent.click(screen.getByTestId("database-undo"));
    expect(onUndo).toHaveBeenCalledTimes(1);
  });

  it("says so when the file has no entries", () => {
    render(<DatabaseEditor {...props("Troops", [])} />);
    expect(screen.getByTestId("database-editor")).toHaveTextContent("No entries found in Troops.yaml");
  });
});

describe("the detail panel", () => {
  it("shows the description and note areas only for items with those keys", () => {
    const { rerender } = render(<DatabaseEditor {...props("Items", [{ id: 1, name: "A" }])} />);
    expect(screen.queryByTestId("database-description")).toBeNull();
    expect(screen.queryByTestId("database-note")).toBeNull();
    rerender(<DatabaseEditor {...props("Items", [{ id: 1, name: "A", description: "", note: "<tag>" }])} />);
    expect(screen.getByTestId("database-description")).toHaveValue("");
    expect(screen.getByTestId("database-note")).toHaveValue("<tag>");
  });

  it("edits the name, icon index, description and note as one key each", () => {
    const onItemChange = vi.fn();
    render(
      <DatabaseEditor
        {...props("Items", [{ id: 4, name: "A", icon_index: 3, description: "", note: "" }], { onItemChange })}
      />,
    );
    fireEvent.change(nameField(), { target: { value: "Potion" } });
    fireEvent.change(screen.getByLabelText("ICON INDEX"), { target: { value: "" } });
    fireEvent.change(screen.getByTestId("database-description"), { target: { value: "Heals" } });
    fireEvent.change(screen.getByTestId("database-note"), { target: { value: "<x>" } });
    expect(onItemChange.mock.calls).toEqual([
      [4, { name: "Potion" }],
      [4, { icon_index: 0 }],
      [4, { description: "Heals" }],
      [4, { note: "<x>" }],
    ]);
  });

  it("offers the plain fields no form handles under Other Properties", () => {
    const onItemChange = vi.fn();
    const skill = { id: 1, name: "Fire", custom_flag: false, tags: ["a"], power_level: 3, flavour: "hot" };
    render(<DatabaseEditor {...props("Skills", [skill], { onItemChange })} />);
    const section = within(screen.getByTestId("other-properties"));
    expect(section.queryByText("tags")).toBeNull();
    fireEvent.click(section.getByLabelText("custom flag"));
    fireEvent.change(section.getByLabelText("power level"), { target: { value: "12.7" } });
    fireEvent.change(section.getByLabelText("power level"), { target: { value: "" } });
    fireEvent.change(section.getByLabelText("flavour"), { target: { value: "cold" } });
    expect(onItemChange.mock.calls.map((call) => call[1])).toEqual([
      { custom_flag: true },
      { power_level: 12 },
      { power_level: 0 },
      { flavour: "cold" },
    ]);
  });

  it.each([
    ["an item without an id", [{ name: "Lost" }], 0, "This entry has no id"],
    [
      "the second item of a repeated id",
      [
        { id: 3, name: "First" },
        { id: 3, name: "Second" },
      ],
      1,
      "already has the id 3",
    ],
  ])("shows %s read-only with a note and sends nothing", (_name, items, row, note) => {
    const onItemChange = vi.fn();
    render(<DatabaseEditor {...props("Items", items, { onItemChange })} />);
    fireEvent.click(screen.getAllByTestId("database-row")[row]);
    expect(screen.getByTestId("database-lock-note")).toHaveTextContent(note);
    expect(nameField()).toHaveValue(items[row].name);
    expect(screen.getByTestId("database-panel")).toBeDisabled();
    fireEvent.change(nameField(), { target: { value: "Renamed" } });
    expect(onItemChange).not.toHaveBeenCalled();
  });
});

describe("the header picture", () => {
  it("reads an enemy's battler, tinted, and drops a read that finishes after the item changed", async () => {
    const enemies = [
      { id: 1, name: "Slime", battler_name: "Slime", battler_hue: 40 },
      { id: 2, name: "Bat", battler_name: "Bat" },
    ];
    render(<DatabaseEditor {...props("Enemies", enemies)} />);
    await waitFor(() => expect(reads.has("Graphics/Battlers/Slime")).toBe(true));
    fireEvent.click(screen.getByText("Bat"));
    await waitFor(() => expect(reads.has("Graphics/Battlers/Bat")).toBe(true));
    await act(async () => reads.get("Graphics/Battlers/Slime")!("U0xJTUU="));
    expect(screen.queryByTestId("header-image")).toBeNull();
    await act(async () => reads.get("Graphics/Battlers/Bat")!("QkFU"));
    expect(screen.getByTestId("header-image")).toHaveAttribute("src", "data:image/png;base64,QkFU");

    fireEvent.click(screen.getByText("Slime"));
    await waitFor(() => expect(screen.getByTestId("header-image")).toHaveStyle({ filter: "hue-rotate(40deg)" }));
  });

  it("shows the symbol for a battler that cannot be read", async () => {
    render(<DatabaseEditor {...props("Enemies", [{ id: 1, battler_name: "../../etc/passwd" }])} />);
    await waitFor(() => expect(reads.has("Graphics/Battlers/../../etc/passwd")).toBe(true));
    await act(async () => reads.get("Graphics/Battlers/../../etc/passwd")!(""));
    expect(screen.queryByTestId("header-image")).toBeNull();
  });

  it("reads the XP animation sheet by animation_name, tinted by animation_hue", async () => {
    render(
      <DatabaseEditor
        {...props("Animations", [{ id: 1, animation_name: "Hit", animation_hue: 90, animation1_name: "No" }], {
          engineType: "xp",
        })}
      />,
    );
    await waitFor(() => expect(reads.has("Graphics/Animations/Hit")).toBe(true));
    await act(async () => reads.get("Graphics/Animations/Hit")!("SElU"));
    expect(screen.getByTestId("header-image")).toHaveStyle({ filter: "hue-rotate(90deg)" });
    expect(screen.getByTestId("header-picture")).toHaveAttribute("title", "Click to change graphic");
  });

  it("picks an XP icon file and writes icon_name only", async () => {
    files["Graphics/Icons"] = ["001-Weapon01.png", "002-Weapon02.png"];
    const onItemChange = vi.fn();
    render(
      <DatabaseEditor
        {...props("Weapons", [{ id: 1, name: "Sword", icon_name: "001-Weapon01" }], { engineType: "xp", onItemChange })}
      />,
    );
    await waitFor(() => expect(reads.has("Graphics/Icons/001-Weapon01.png")).toBe(true));
    fireEvent.click(screen.getByTitle("Click to change icon"));
    fireEvent.click(await screen.findByText("002-Weapon02"));
    fireEvent.click(screen.getByRole("button", { name: "Select" }));
    expect(onItemChange).toHaveBeenCalledWith(1, { icon_name: "002-Weapon02" });
  });

  it.each([
    ["vxace", { character_name: "Actor1", character_index: 2 }],
    ["xp", { character_name: "Actor1", character_index: 0 }],
  ] as const)("picks an actor's sprite on %s with its index", async (engineType, patch) => {
    files["Graphics/Characters"] = ["Actor1.png"];
    const onItemChange = vi.fn();
    render(
      <DatabaseEditor
        {...props("Actors", [{ id: 1, name: "Eric", character_name: "", character_index: 2 }], {
          engineType,
          onItemChange,
        })}
      />,
    );
    fireEvent.click(screen.getByTitle("Click to change graphic"));
    fireEvent.click(await screen.findByText("Actor1"));
    fireEvent.click(screen.getByRole("button", { name: "Select" }));
    expect(onItemChange).toHaveBeenCalledWith(1, patch);
  });

  it.each([
    ["vxace", { character_name: "Actor2", character_index: 5 }],
    ["xp", { character_name: "Actor2" }],
  ] as const)("the form's sprite sheet on %s writes the name, and on VX the index too", async (engineType, patch) => {
    files["Graphics/Characters"] = ["Actor1.png", "Actor2.png"];
    const onItemChange = vi.fn();
    render(
      <DatabaseEditor
        {...props("Actors", [{ id: 1, name: "Eric", character_name: "Actor1", character_index: 5 }], {
          engineType,
          onItemChange,
        })}
      />,
    );
    const field = screen.getByText("Sprite Sheet").parentElement!;
    fireEvent.click(within(field).getByText("Actor1"));
    fireEvent.click(await screen.findByText("Actor2"));
    fireEvent.click(screen.getByRole("button", { name: "Select" }));
    expect(onItemChange).toHaveBeenCalledWith(1, patch);
  });
});
