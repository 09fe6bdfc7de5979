import { describe, expect, it } from "vitest";
import { EMPTY_HISTORY, HISTORY_LIMIT, applyRestore, recordChange, takeRedo, takeUndo, type History } from "./history";

const item = { id: 1, name: "Potion", price: 50 };

describe("recording edits", () => {
  it.each([
    ["the same field of the same target within the window", 1, { name: "Po" }, 500, 1],
    ["after a pause of 800 ms", 1, { name: "Po" }, 800, 2],
    ["another field", 1, { price: 1 }, 100, 2],
    ["another target", 2, { name: "Po" }, 100, 2],
  ])("typing into %s", (_name, target, fields, delay, entries) => {
    let history = recordChange(EMPTY_HISTORY as History<number>, 1, item, { name: "P" }, 1000);
    history = recordChange(history, target, { ...item, name: "P" }, fields, 1000 + delay);
    expect(history.undoStack).toHaveLength(entries);
  });

  it("keeps the first values of a merged burst", () => {
    let history = recordChange(EMPTY_HISTORY as History<number>, 1, item, { name: "P" }, 0);
    history = recordChange(history, 1, { ...item, name: "P" }, { name: "Pi" }, 300);
    expect(history.undoStack[0].prevFields).toEqual({ name: "Potion" });
    expect(history.undoStack[0].nextFields).toEqual({ name: "Pi" });
  });

  it("records nothing for unchanged values and empties redo for a change", () => {
    const withRedo: History<number> = {
      undoStack: [],
      redoStack: [{ target: 1, prevFields: {}, nextFields: {}, timestamp: 0 }],
    };
    expect(recordChange(withRedo, 1, item, { price: 50 }, 0)).toBe(withRedo);
    expect(recordChange(withRedo, 1, item, {}, 0)).toBe(withRedo);
    expect(recordChange(withRedo, 1, item, { price: 60 }, 0).redoStack).toEqual([]);
  });

  it("drops the oldest beyond the limit", () => {
    let history = EMPTY_HISTORY as History<number>;
    for (let i = 0; i <= HISTORY_LIMIT; i++) history = recordChange(history, 1, item, { price: i + 100 }, i * 1000);
    expect(history.undoStack).toHaveLength(HISTORY_LIMIT);
    expect(history.undoStack[0].nextFields).toEqual({ price: 101 });
  });
});

describe("undo and redo", () => {
  it("takes away a key the edit added, and puts it back on redo", () => {
    const history = recordChange(EMPTY_HISTORY as History<number>, 1, item, { note: "new", price: 60 }, 0);
    const undo = takeUndo(history)!;
    expect(undo.restore).toEqual({ target: 1, set: { price: 50 }, remove: ["note"] });
    expect(applyRestore({ ...item, note: "new", price: 60 }, undo.restore)).toEqual(item);
    expect(takeUndo(undo.history)).toBeUndefined();
    const redo = takeRedo(undo.history)!;
    expect(applyRestore(item, redo.restore)).toEqual({ ...item, note: "new", price: 60 });
    expect(redo.history.undoStack).toHaveLength(1);
    expect(takeRedo(redo.history)).toBeUndefined();
  });
});
