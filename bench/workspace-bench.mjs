// Map workspace benchmark on a 500 x 500 x 4 map with 200 events: the time to open it (read the
// file, parse, fold the events, decode the layers) and to save it after painting, the latency of
// undo and redo over strokes, and the JS heap that 60 strokes add above the loaded map (the
// history keeps cell differences, not copies of the layers).
//
//   node bench/workspace-bench.mjs      (runs itself again with --expose-gc, for steady heap figures)
//
// Prints every figure with its aim; never fails on them.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { importBundled } from "./bundle.mjs";
import { aim, median, ms, time } from "./figures.mjs";

if (!globalThis.gc) {
  const again = spawnSync(process.execPath, ["--expose-gc", ...process.argv.slice(1)], { stdio: "inherit" });
  process.exit(again.status ?? 1);
}

const SIDE = 500;
const LAYERS = 4;
const EVENTS = 200;
const STROKES = 60;
const OPEN_AIM_MS = 1000;
const SAVE_AIM_MS = 1000;
const UNDO_AIM_MS = 50;
const HEAP_AIM_MB = 50;

function mapText() {
  const lines = [
    "--- !ruby/object:RPG::Map",
    "tileset_id: 1",
    `width: ${SIDE}`,
    `height: ${SIDE}`,
    "data: !ruby/object:Table",
    `  x: ${SIDE}`,
    `  y: ${SIDE}`,
    `  z: ${LAYERS}`,
    "  data:",
  ];
  for (let z = 0; z < LAYERS; z++) {
    for (let y = 0; y < SIDE; y++) {
      const row = [];
      for (let x = 0; x < SIDE; x++)
        row.push((z === 0 ? 1536 + ((x + y) % 8) : z === 3 ? y % 16 : 0).toString(16).padStart(4, "0"));
      lines.push(`    - ${row.join(" ")}`);
    }
  }
  lines.push("events:");
  for (let id = 1; id <= EVENTS; id++) {
    lines.push(
      `  ${id}: !ruby/object:RPG::Event`,
      `    id: ${id}`,
      `    name: EV${String(id).padStart(3, "0")}`,
      `    x: ${id % SIDE}`,
      `    y: ${Math.floor(id / 2)}`,
      "    pages:",
      "      - !ruby/object:RPG::Event::Page",
      "        trigger: 0",
      "        list:",
      "          - !ruby/object:RPG::EventCommand",
      "            c: 250",
      "            i: 0",
      "            p:",
      "              - !ruby/object:RPG::SE",
      "                name: Cursor1",
      "                volume: 80",
      "                pitch: 100",
      "          - !ruby/object:RPG::EventCommand",
      "            c: 0",
      "            i: 0",
      "            p: []",
    );
  }
  return `${lines.join("\n")}\n`;
}

/** One stroke as the canvas reports it: its first cell, then a path of cells to the right. */
function stroke(session, n) {
  const table = session.table;
  const layer = n % 3;
  const y = (n * 7) % SIDE;
  const x0 = (n * 13) % (SIDE - 40);
  table.layers[layer][y * SIDE + x0] = 1600 + n;
  session.commitLayers(table.layers, { layer, rect: { x0, y0: y, x1: x0, y1: y } });
  for (let x = x0 + 1; x < x0 + 40; x++) table.layers[layer][y * SIDE + x] = 1600 + n;
  session.commitLayers(table.layers, { layer, rect: { x0: x0 + 1, y0: y, x1: x0 + 39, y1: y } });
}

const heapMb = () => {
  globalThis.gc?.();
  globalThis.gc?.();
  return process.memoryUsage().heapUsed / 2 ** 20;
};

const lib = await importBundled("bench/workspace-bench-entry.ts", "workspace-bench");
const dir = mkdtempSync(join(tmpdir(), "velk-workspace-bench-"));
try {
  const file = join(dir, "Map001.yaml");
  writeFileSync(file, mapText());
  const before = heapMb();

  const opens = [];
  let session;
  for (let run = 0; run < 3; run++) {
    const [took, opened] = time(() => {
      const read = lib.readMapText(readFileSync(file, "utf8"));
      if (!read.ok) throw new Error(read.error);
      return new lib.MapSession(read.entry, "Map001.yaml", "vxace", []);
    });
    opens.push(took);
    session = opened;
  }
  const open = median(opens);
  console.log(
    `open ${SIDE}x${SIDE}x${LAYERS} map with ${EVENTS} events (read, parse, decode): ${ms(open)} (aim: under ${OPEN_AIM_MS} ms)${aim(open, OPEN_AIM_MS)}`,
  );

  const loaded = heapMb();
  for (let n = 0; n < STROKES; n++) stroke(session, n);
  const afterStrokes = heapMb();
  const added = afterStrokes - loaded;
  const snapshots = (lib.HISTORY_STEPS * SIDE * SIDE * LAYERS * 2) / 2 ** 20;
  console.log(
    `heap: ${(loaded - before).toFixed(1)} MB for the loaded map; ${STROKES} strokes add ${added.toFixed(1)} MB (aim: under ${HEAP_AIM_MB} MB), history cells ${(lib.historyCellBytes(session.history) / 1024).toFixed(1)} KB (copies of the layers per step would be ${snapshots.toFixed(0)} MB)${aim(added, HEAP_AIM_MB)}`,
  );

  const undos = [];
  const redos = [];
  for (let i = 0; i < 30; i++) undos.push(time(() => session.undo())[0]);
  for (let i = 0; i < 30; i++) redos.push(time(() => session.redo())[0]);
  const undo = median(undos);
  const redo = median(redos);
  console.log(
    `undo of a stroke step: median ${ms(undo)}, worst ${ms(Math.max(...undos))}; redo: median ${ms(redo)}, worst ${ms(Math.max(...redos))} (aim: under ${UNDO_AIM_MS} ms)${aim(Math.max(...undos, ...redos), UNDO_AIM_MS)}`,
  );

  const [shrink] = time(() => session.resize(10, 10));
  const [undoShrink] = time(() => session.undo());
  const [redoShrink] = time(() => session.redo());
  session.undo();
  console.log(
    `shrink to 10x10: ${ms(shrink)}, its undo ${ms(undoShrink)}, redo ${ms(redoShrink)} (aim: under ${UNDO_AIM_MS} ms)${aim(Math.max(undoShrink, redoShrink), UNDO_AIM_MS)}`,
  );

  const saves = [];
  for (let run = 0; run < 3; run++) {
    stroke(session, 100 + run);
    const [took] = time(() => writeFileSync(file, lib.mapTextToSave(session, {})));
    saves.push(took);
  }
  const save = median(saves);
  console.log(
    `save after a stroke (events, layers, text, write): ${ms(save)} (aim: under ${SAVE_AIM_MS} ms)${aim(save, SAVE_AIM_MS)}`,
  );
} finally {
  rmSync(dir, { recursive: true, force: true });
}
