// Page benchmark: compressed size of the initial script bundle, the time to read and edit a list
// document of 2,000 items and write it back, the time to read a 500x500 map, the tile engine on a
// 500x500x4 map (Table rows decoded and encoded, autotile shapes after a stamp, a fill), and the
// YAML documents the editors write: one edit of a 5,000-command list, a 500x500x4 map read and
// written after a one-row edit, and a 3,000-item list reopened after the page saved it.
//
//   node bench/page-bench.mjs            builds the page into a temporary folder first
//   node bench/page-bench.mjs --dist DIR measures an existing build instead

import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { brotliCompressSync, gzipSync } from "node:zlib";
import { withBuiltLibrary } from "./bundle.mjs";
import { median } from "./figures.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const SIZE_AIM = 400 * 1024;
const RAW_AIM = 350 * 1024;
const EDIT_AIM_MS = 50;
const PARSE_AIM_MS = 300;
const TABLE_DECODE_AIM_MS = 150;
const RECOMPUTE_AIM_MS = 16;
const FILL_AIM_MS = 200;
const COMMAND_EDIT_AIM_MS = 20;
const MAP_WRITE_AIM_MS = 30;

function argValue(name) {
  const index = process.argv.indexOf(name);
  return index >= 0 ? process.argv[index + 1] : undefined;
}

function buildPage() {
  const out = mkdtempSync(join(tmpdir(), "velk-page-bench-"));
  execFileSync("npx", ["vite", "build", "--outDir", out, "--emptyOutDir"], { cwd: root, stdio: "ignore" });
  return out;
}

/** The scripts the start page loads before anything else: its entry and the modules it preloads. */
function initialScripts(dist) {
  const html = readFileSync(join(dist, "index.html"), "utf8");
  const paths = new Set();
  for (const match of html.matchAll(/<script[^>]*type="module"[^>]*src="([^"]+)"/g)) paths.add(match[1]);
  for (const match of html.matchAll(/<link[^>]*rel="modulepreload"[^>]*href="([^"]+)"/g)) paths.add(match[1]);
  return [...paths].map((p) => join(dist, p.replace(/^\.?\//, "")));
}

/** The catalogue the first script loads before it renders (English, always: it is the fallback). */
function firstCatalogue(dist) {
  const html = readFileSync(join(dist, "index.html"), "utf8");
  const match = /data-catalogue-en="([^"]+)"/.exec(html);
  return match ? match[1].split(" ").map((file) => join(dist, file.replace(/^\.?\//, ""))) : [];
}

function sizes(files) {
  const total = { raw: 0, gzip: 0, brotli: 0 };
  for (const file of files) {
    const bytes = readFileSync(file);
    total.raw += bytes.length;
    total.gzip += gzipSync(bytes, { level: 9 }).length;
    total.brotli += brotliCompressSync(bytes).length;
  }
  return total;
}

function measureBundle() {
  const given = argValue("--dist");
  const dist = given ? resolve(given) : buildPage();
  try {
    const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
    const first = sizes(initialScripts(dist));
    console.log(
      `initial script: ${kb(first.raw)} raw, ${kb(first.gzip)} gzip, ${kb(first.brotli)} brotli ` +
        `(aims: under ${kb(SIZE_AIM)} compressed, under ${kb(RAW_AIM)} raw)`,
    );
    if (first.gzip > SIZE_AIM || first.raw > RAW_AIM) console.log("  ABOVE AIM");
    const withCatalogue = sizes([...initialScripts(dist), ...firstCatalogue(dist)]);
    console.log(
      `  with the English catalogue it loads before the first render: ${kb(withCatalogue.raw)} raw, ${kb(withCatalogue.gzip)} gzip`,
    );
  } finally {
    if (!given) rmSync(dist, { recursive: true, force: true });
  }
}

function listFile(count) {
  const lines = ["---", "- null"];
  for (let id = 1; id <= count; id++) {
    lines.push(
      "- !ruby/object:RPG::Enemy",
      `  id: ${id}`,
      `  name: "Enemy ${id}"`,
      `  battler_name: Slime`,
      `  battler_hue: 0`,
      `  note: ""`,
      `  params:`,
      ...[100, 0, 10, 10, 10, 10, 10, 10].map((v) => `    - ${v}`),
      `  exp: ${id * 3}`,
      `  gold: ${id * 2}`,
      `  drop_items:`,
      ...[0, 1, 2].map(
        (k) => `    - !ruby/object:RPG::Enemy::DropItem\n      kind: ${k}\n      data_id: 1\n      denominator: 1`,
      ),
      `  actions:`,
      `    - !ruby/object:RPG::Enemy::Action`,
      `      skill_id: 1`,
      `      condition_type: 0`,
      `      condition_param1: 0`,
      `      condition_param2: 0`,
      `      rating: 5`,
      `  features:`,
      `    - !ruby/object:RPG::BaseItem::Feature`,
      `      code: 22`,
      `      data_id: 0`,
      `      value: 0.95`,
    );
  }
  return lines.join("\n") + "\n";
}

/** A 500x500 map of three layers (or `layers`): Table rows of four-hex-digit tile ids, plain or quoted. */
function mapFile(quoted, rows = 1500, columns = 500, events = 200, layers = 3) {
  const lines = [
    "--- !ruby/object:RPG::Map",
    "autoplay_bgm: false",
    "bgm: !ruby/object:RPG::AudioFile",
    '  name: ""',
    "  pitch: 100",
    "  volume: 100",
    "data: !ruby/object:Table",
    "  dim: 3",
    `  x: ${columns}`,
    `  y: ${rows / layers}`,
    `  z: ${layers}`,
    "  data:",
  ];
  let seed = 1;
  const tile = () => {
    seed = (seed * 1103515245 + 12345) & 0x7fffffff;
    return ((seed >> 8) & 0xffff).toString(16).padStart(4, "0");
  };
  const q = quoted ? '"' : "";
  for (let row = 0; row < rows; row++) lines.push(`    - ${q}${Array.from({ length: columns }, tile).join(" ")}${q}`);
  lines.push("events:");
  for (let id = 1; id <= events; id++) {
    lines.push(
      `  ${id}: !ruby/object:RPG::Event`,
      `    id: ${id}`,
      `    name: EV${String(id).padStart(3, "0")}`,
      `    x: ${id % 50}`,
      `    y: ${id % 40}`,
      "    pages: []",
    );
  }
  lines.push("height: 500", "width: 500");
  return lines.join("\n") + "\n";
}

/** Bundles page modules as the page does and imports them; `entries` maps names to files under ui/. */
async function importBundled(entries) {
  const entry = Object.fromEntries(Object.entries(entries).map(([name, file]) => [name, join(root, "ui", file)]));
  return withBuiltLibrary({ entry, formats: ["es"] }, async (out) => {
    const modules = {};
    for (const name of Object.keys(entries)) Object.assign(modules, await import(join(out, `${name}.js`)));
    return modules;
  });
}

async function measureListEdit() {
  // Bundled as for the page, so the YAML library's browser build is the one measured.
  const module = await importBundled({ yamlList: "foundation/yaml/yamlList.ts" });
  const { parseYamlList, setYamlListItemFields, stringifyYamlDocument } = module;
  const text = listFile(2000);
  const parseTimes = [];
  const editTimes = [];
  for (let run = 0; run < 7; run++) {
    let start = performance.now();
    const list = parseYamlList(text);
    parseTimes.push(performance.now() - start);
    // A few edits per opened file, as a user makes them.
    for (let edit = 0; edit < 5; edit++) {
      const item = list.items[(run * 5 + edit) * 50];
      const name = `Renamed ${run}.${edit}`;
      start = performance.now();
      setYamlListItemFields(list.doc, item.id, { name, exp: 99, actions: item.actions });
      const written = stringifyYamlDocument(list.doc);
      editTimes.push(performance.now() - start);
      if (!written.includes(name)) throw new Error("edit was not written");
    }
  }
  console.log(
    `list document of 2,000 items (${(text.length / 1024).toFixed(0)} KB): parse ${median(parseTimes).toFixed(1)} ms (aim: under ${PARSE_AIM_MS} ms), field edit + write ${median(editTimes).toFixed(1)} ms (aim: under ${EDIT_AIM_MS} ms)`,
  );
  if (median(parseTimes) > PARSE_AIM_MS || median(editTimes) > EDIT_AIM_MS) console.log("  ABOVE AIM");

  // The conversion writes Table rows plain; other writers quote them.
  for (const quoted of [false, true]) {
    const map = mapFile(quoted);
    const mapTimes = [];
    for (let run = 0; run < 7; run++) {
      const start = performance.now();
      const { doc } = parseYamlList(map);
      mapTimes.push(performance.now() - start);
      if (doc.errors.length > 0 || !doc.contents.get("events")) throw new Error("map was not read");
    }
    const size = `${(map.length / 1024 / 1024).toFixed(1)} MB`;
    console.log(
      `500x500 map, ${quoted ? "quoted" : "plain"} rows (${size}): parse ${median(mapTimes).toFixed(1)} ms (aim: under ${PARSE_AIM_MS} ms)`,
    );
    if (median(mapTimes) > PARSE_AIM_MS) console.log("  ABOVE AIM");
  }
}

function report(label, ms, aim) {
  console.log(`${label} ${ms.toFixed(ms < 1 ? 3 : 1)} ms (aim: under ${aim} ms)${ms > aim ? "\n  ABOVE AIM" : ""}`);
}

function timed(runs, setup, work) {
  const times = [];
  for (let run = 0; run < runs; run++) {
    const input = setup(run);
    const start = performance.now();
    work(input, run);
    times.push(performance.now() - start);
  }
  return median(times);
}

async function measureMapTiles() {
  const { decodeTable, encodeTableRows, recomputeAutotileRect, floodFillTiles } = await importBundled({
    table: "map/model/table.ts",
    autotiles: "map/model/autotiles.ts",
  });
  const size = 500;
  const layers = 4;
  // Autotiles of a few kinds on every layer, in patches, as painted maps have them.
  let seed = 7;
  const random = () => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) / 0x7fffffff;
  const kinds = [2048, 2816, 2816 + 48, 4352, 5888, 5888 + 8 * 48];
  const map = Array.from({ length: layers }, () => {
    const layer = new Uint16Array(size * size);
    for (let y = 0; y < size; y += 10) {
      for (let x = 0; x < size; x += 10) {
        const id = kinds[Math.floor(random() * kinds.length)];
        for (let dy = 0; dy < 10; dy++) layer.fill(id, (y + dy) * size + x, (y + dy) * size + x + 10);
      }
    }
    recomputeAutotileRect(layer, 0, 0, size - 1, size - 1, size, size, "vx");
    return layer;
  });
  const rows = encodeTableRows(map, size, size, layers);
  const table = { x: size, y: size, z: layers, data: rows };

  const decodeMs = timed(
    7,
    () => null,
    () => decodeTable(table),
  );
  const encodeMs = timed(
    7,
    () => null,
    () => encodeTableRows(map, size, size, layers),
  );
  const decoded = decodeTable(table);
  if (decoded.layers[3][size * size - 1] !== map[3][size * size - 1]) throw new Error("table did not round-trip");
  report("500x500x4 Table: decode", decodeMs, TABLE_DECODE_AIM_MS);
  console.log(`500x500x4 Table: encode ${encodeMs.toFixed(1)} ms`);

  // A pencil cell and a 3 x 2 block stamped at scattered cells, each recomputed around itself.
  const layer = decoded.layers[0];
  const stamp = (cols, rows) => (run) => {
    const x = 40 + run * 61;
    const y = 30 + run * 53;
    for (let r = 0; r < rows; r++) for (let c = 0; c < cols; c++) layer[(y + r) * size + x + c] = 2816 + 5 * 48;
    return { x, y };
  };
  const around =
    (cols, rows) =>
    ({ x, y }) =>
      recomputeAutotileRect(layer, x - 1, y - 1, x + cols, y + rows, size, size, "vx");
  report("autotile recomputation around a pencil cell:", timed(7, stamp(1, 1), around(1, 1)), RECOMPUTE_AIM_MS);
  report("autotile recomputation around a 3x2 block:", timed(7, stamp(3, 2), around(3, 2)), RECOMPUTE_AIM_MS);

  // A 250,000-cell region filled, written and the whole layer recomputed.
  const fillMs = timed(
    5,
    () => new Uint16Array(size * size).fill(1536),
    (plain, run) => {
      const cells = floodFillTiles(plain, run, run, kinds[run % kinds.length], size, size);
      for (const cell of cells) plain[cell.y * size + cell.x] = cell.tileId;
      recomputeAutotileRect(plain, 0, 0, size - 1, size - 1, size, size, "vx");
      if (cells.length !== size * size) throw new Error("fill missed cells");
    },
  );
  report("fill of a 250,000-cell region with its layer recomputed:", fillMs, FILL_AIM_MS);
}

/** A common event of `count` commands, as the conversion writes it: texts, sounds and weather. */
function commandListFile(count) {
  const lines = [
    "---",
    "- null",
    "- !ruby/object:RPG::CommonEvent",
    "  id: 1",
    "  name: Long",
    "  trigger: 0",
    "  switch_id: 1",
    "  list:",
  ];
  for (let i = 0; i < count; i++) {
    const code = [101, 401, 250, 236, 122][i % 5];
    lines.push("    - !ruby/object:RPG::EventCommand", `      c: ${code}`, "      i: 0", "      p:");
    if (code === 250)
      lines.push(
        "        - !ruby/object:RPG::SE",
        "          name: Cursor",
        "          pitch: 100",
        "          volume: 80",
      );
    else if (code === 236) lines.push("        - !ruby/symbol rain", "        - 5", "        - 60", "        - false");
    else lines.push(`        - "Line ${i}"`);
  }
  lines.push("    - !ruby/object:RPG::EventCommand", "      c: 0", "      i: 0", "      p: []");
  return lines.join("\n") + "\n";
}

async function measureDocuments() {
  const {
    parseYamlList,
    setYamlListItemFields,
    stringifyYamlDocument,
    parseYamlDocument,
    setYamlMappingFields,
    stringifyYamlMappingDocument,
  } = await importBundled({ yamlList: "foundation/yaml/yamlList.ts", yamlDocument: "foundation/yaml/yamlDocument.ts" });
  const options = { engine: "vxace", kind: "commonEvent" };

  // Inserting, changing and removing commands, each written back.
  const commands = commandListFile(5000);
  const first = [];
  const later = [];
  for (let run = 0; run < 5; run++) {
    const file = parseYamlList(commands);
    let list = file.items[0].list;
    for (let edit = 0; edit < 6; edit++) {
      const at = 200 + run * 700 + edit * 13;
      list = list.slice();
      if (edit % 3 === 0) list.splice(at, 0, { c: 250, i: 0, p: [{ name: `New ${edit}`, volume: 80, pitch: 100 }] });
      else if (edit % 3 === 1) list[at] = { ...list[at], p: [`Changed ${edit}`] };
      else list.splice(at, 1);
      const start = performance.now();
      setYamlListItemFields(file.doc, 1, { list }, options);
      const written = stringifyYamlDocument(file.doc);
      written.charCodeAt(written.length >> 1); // the text in one piece, as the host gets it
      (edit === 0 ? first : later).push(performance.now() - start);
      if (written.length < commands.length / 2) throw new Error("list was not written");
    }
  }
  report("5,000-command list: an edit written back", median(later), COMMAND_EDIT_AIM_MS);
  console.log(`5,000-command list: the first edit after opening ${median(first).toFixed(1)} ms`);

  // The 500x500x4 map: read, one row of its Table changed and written.
  const map = mapFile(false, 2000, 500, 200, 4);
  const parseTimes = [];
  const writeTimes = [];
  for (let run = 0; run < 5; run++) {
    let start = performance.now();
    const { doc, plain } = parseYamlDocument(map);
    parseTimes.push(performance.now() - start);
    const rows = plain.data.data.slice();
    rows[run * 300] = rows[run * 300].replace(/^..../, "0abc");
    start = performance.now();
    setYamlMappingFields(doc, { data: { ...plain.data, data: rows } }, { engine: "vxace", kind: "map" });
    const written = stringifyYamlMappingDocument(doc);
    written.charCodeAt(written.length >> 1);
    writeTimes.push(performance.now() - start);
    if (!written.includes("0abc")) throw new Error("row was not written");
  }
  report(`500x500x4 map (${(map.length / 1024 / 1024).toFixed(1)} MB): parse`, median(parseTimes), PARSE_AIM_MS);
  report("500x500x4 map: one row changed and written", median(writeTimes), MAP_WRITE_AIM_MS);

  // A list the page saved once reads as fast as the conversion's.
  const unpacked = listFile(3000);
  const list = parseYamlList(unpacked);
  const long = Array.from({ length: 30 }, (_, i) => `word${i}`).join(" ");
  for (const item of list.items.filter((_, i) => i % 10 === 0))
    setYamlListItemFields(list.doc, item.id, { note: `${long}\n${long}`, name: `${item.name} ${long}` });
  const saved = stringifyYamlDocument(list.doc);
  const reopen = (text) =>
    timed(
      7,
      () => null,
      () => parseYamlList(text),
    );
  console.log(
    `3,000-item list: opened after an unpack ${reopen(unpacked).toFixed(1)} ms, after a page save ${reopen(saved).toFixed(1)} ms (aim: alike)`,
  );
}

await measureListEdit();
await measureMapTiles();
await measureDocuments();
measureBundle();
