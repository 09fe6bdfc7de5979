import { describe, expect, it } from "vitest";
import { parseDocument } from "yaml";
import {
  EMPTY_UNDO,
  UNDO_LIMIT,
  applyToItems,
  recordChange,
  removeYamlListItemKeys,
  undoStep,
  type UndoState,
} from "./databaseUndo";

const item = { id: 1, name: "Potion", price: 50 };

describe("recording database edits", () => {
  it.each([
    ["the same field of the same item within the window", { id: 1 }, { name: "Po" }, 500, 1],
    ["after a pause of 800 ms", { id: 1 }, { name: "Po" }, 800, 2],
    ["another field", { id: 1 }, { price: 1 }, 100, 2],
    ["another item", { id: 2 }, { name: "Po" }, 100, 2],
  ])("typing into %s", (_name, second, fields, delay, entries) => {
    let history = recordChange(EMPTY_UNDO, item, { name: "P" }, 1000);
    history = recordChange(history, { ...item, ...second, name: "P" }, fields, 1000 + delay);
    expect(history.undoStack).toHaveLength(entries);
  });

  it("keeps the first values of a merged burst", () => {
    let history = recordChange(EMPTY_UNDO, item, { name: "P" }, 0);
    history = recordChange(history, { ...item, name: "P" }, { name: "Pi" }, 300);
    expect(history.undoStack[0].prevFields).toEqual({ name: "Potion" });
    expect(history.undoStack[0].nextFields).toEqual({ name: "Pi" });
  });

  it("records nothing for unchanged values and empties redo for a change", () => {
    const withRedo: UndoState = { undoStack: [], redoStack: [{ itemId: 1, prevFields: {}, nextFields: {}, timestamp: 0 }] };
    expect(recordChange(withRedo, item, { price: 50 }, 0)).toBe(withRedo);
    expect(recordChange(withRedo, item, {}, 0)).toBe(withRedo);
    expect(recordChange(withRedo, item, { price: 60 }, 0).redoStack).toEqual([]);
  });

  it("drops the oldest beyond the limit", () => {
    let history = EMPTY_UNDO;
    for (let i = 0; i <= UNDO_LIMIT; i++) history = recordChange(history, item, { price: i + 100 }, i * 1000);
    expect(history.undoStack).toHaveLength(UNDO_LIMIT);
    expect(history.undoStack[0].nextFields).toEqual({ price: 101 });
  });
});

describe("undoing an edit that added a key", () => {
  it("takes the key away from the item and the document", () => {
    const history = recordChange(EMPTY_UNDO, item, { note: "new" }, 0);
    const step = undoStep(history.undoStack[0]);
    expect(step.remove).toEqual(["note"]);
    expect(applyToItems([{ ...item, note: "new" }], step)).toEqual([item]);

    const doc = parseDocument("- null\n- id: 1\n  name: Potion\n  note: new\n");
    removeYamlListItemKeys(doc, 1, step.remove);
    expect(doc.toString()).toBe("- null\n- id: 1\n  name: Potion\n");
  });
});
