import "../../../foundation/page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { parseYamlDocument } from "../../../foundation/yaml";
import { project, resetProject } from "../../../foundation/testing/fakeProject";
import { resetEventClipboard } from "../../mapEvents/clipboard";
import { engineMap, makeWorkspace, settled } from "../testing/workspaceFixture";
import { copyEvents, deleteEvents, moveEvents, pasteEvents, saveEditedEvent } from "./eventActions";
import type { WorkspaceController } from "./workspaceController";
import type { MapProgress } from "./workspaceState";

const MAP4 = "YAML/Map004.yaml";
type Engine = "xp" | "vx" | "vxace";

// Every step of a pass hands the page its turn.
const EVERY_STEP = { budgetMs: 0, pause: () => Promise.resolve() };

function session(controller: WorkspaceController) {
  const open = controller.session();
  if (!open) throw new Error("no open map");
  return open;
}

function paint(controller: WorkspaceController, layer: number, x: number, y: number, id: number): void {
  const table = session(controller).table!;
  table.layers[layer][y * table.width + x] = id;
  controller.commitLayers(table.layers, { layer, rect: { x0: x, y0: y, x1: x, y1: y } });
}

const EDITS: [string, (controller: WorkspaceController) => Promise<void> | void][] = [
  ["nothing", () => {}],
  ["tiles painted", (c) => paint(c, 1, 3, 2, 0x0031)],
  ["an event moved", (c) => moveEvents(c, [{ id: "9", x: 0, y: 0 }], null, "swap")],
  ["an event renamed in the editor", (c) => saveEditedEvent(c, { ...session(c).events["9"], name: "Renamed", id: 9 })],
  ["a wide master deleted", (c) => deleteEvents(c, ["4"])],
  [
    "events pasted",
    (c) => {
      copyEvents(c, ["9", "12"]);
      pasteEvents(c, { x: 1, y: 8 });
    },
  ],
  [
    "a delete taken back",
    async (c) => {
      await deleteEvents(c, ["9"]);
      c.undo();
    },
  ],
];

const CASES = (["xp", "vx", "vxace"] as Engine[]).flatMap((engine) =>
  EDITS.map(([what, edit]) => [engine, what, edit] as const),
);

/** The text a save writes after the edit, with the passes run at once or a step at a time. */
async function savedText(engine: Engine, edit: (c: WorkspaceController) => Promise<void> | void, sliced: boolean) {
  resetProject();
  resetEventClipboard();
  project.files.set(MAP4, engineMap(engine));
  const { controller } = await makeWorkspace(["Map004.yaml"], engine, sliced ? EVERY_STEP : undefined);
  await settled(controller);
  await edit(controller);
  await controller.save();
  return project.files.get(MAP4)!;
}

/** Every progress the controller showed, in order, with nulls collapsed. */
function progressSeen(controller: WorkspaceController): (MapProgress | null)[] {
  const seen: (MapProgress | null)[] = [];
  controller.subscribe(() => {
    const progress = controller.getState().progress;
    if (progress !== seen.at(-1)) seen.push(progress);
  });
  return seen;
}

beforeEach(() => {
  resetProject();
  resetEventClipboard();
});

describe("a map read and saved in slices", () => {
  it.each(CASES)("%s, %s: writes what the save at once writes, byte for byte", async (engine, _what, edit) => {
    const atOnce = await savedText(engine, edit, false);
    const inSlices = await savedText(engine, edit, true);
    expect(inSlices).toBe(atOnce);
  });

  it("writes an unchanged map as it was read", async () => {
    for (const engine of ["xp", "vx", "vxace"] as Engine[]) {
      expect(await savedText(engine, () => {}, true)).toBe(engineMap(engine));
    }
  });

  it("shows how far the read and the save got, and clears it when each ends", async () => {
    project.files.set(MAP4, engineMap("vxace"));
    const { controller, maps } = await makeWorkspace([], "vxace", EVERY_STEP);
    const seen = progressSeen(controller);
    maps.setMapFiles(["Map004.yaml"]);
    await settled(controller);
    expect(seen.at(-1)).toBeNull();
    const opening = seen.filter((p): p is MapProgress => p !== null);
    expect(opening.length).toBeGreaterThan(1);
    expect(opening.every((p) => p.kind === "opening")).toBe(true);
    const fractions = opening.map((p) => p.fraction);
    expect(fractions).toEqual([...fractions].sort((a, b) => a - b));

    seen.length = 0;
    paint(controller, 0, 0, 0, 0x0601);
    await controller.save();
    expect(seen.at(-1)).toBeNull();
    expect(seen.some((p) => p?.kind === "saving")).toBe(true);
  });

  it("keeps an event changed between the save's steps in the map, unsaved, for the next save", async () => {
    project.files.set(MAP4, engineMap("vx"));
    let held: (() => void)[] = [];
    const pause = () => new Promise<void>((resolve) => held.push(resolve));
    const { controller } = await makeWorkspace(["Map004.yaml"], "vx", { budgetMs: 0, pause });
    // The read runs step by step too: let it through.
    const through = setInterval(() => held.splice(0).forEach((go) => go()), 0);
    await settled(controller);
    clearInterval(through);

    paint(controller, 0, 0, 0, 0x0602);
    const saving = controller.save();
    await vi.waitFor(() => expect(held.length).toBe(1));
    moveEvents(controller, [{ id: "9", x: 0, y: 9 }], null, "swap");
    while (controller.getState().progress !== null) {
      held.splice(0).forEach((go) => go());
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
    await saving;
    expect(session(controller).events["9"]).toMatchObject({ x: 0, y: 9 });
    expect(controller.getState().dirty).toBe(true);

    held = [];
    const next = controller.save();
    const release = setInterval(() => held.splice(0).forEach((go) => go()), 0);
    await next;
    clearInterval(release);
    expect(controller.getState().dirty).toBe(false);
    const written = parseYamlDocument(project.files.get(MAP4)!).plain as { events: Record<string, unknown> };
    expect(written.events[9]).toMatchObject({ x: 0, y: 9 });
  });
});
