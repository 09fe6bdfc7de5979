// Map-event benchmark on a 500 x 500 map with 1,000 events, a tenth of them wide (2 x 2, stored
// with their ghosts), each with a long command list holding routes, sounds and tones: the times to
// fold the ghosts on loading, to make them again on saving, to write one edited event into the
// document, and a whole save of the events. Then the marker and name patterns on texts of 1 MB
// built to make a pattern backtrack (their time must grow with the text, not its square).
//
//   node bench/mapevents-bench.mjs
//
// Prints every figure with its aim; never fails on them.
import { importBundled } from "./bundle.mjs";
import { aim, median, time } from "./figures.mjs";

const SIDE = 500;
const EVENTS = 1000;
const COMMANDS = 80;
const ENGINE = "vxace";
const WRITE_AIM_MS = 5;
const FOLD_AIM_MS = 100;
const RUNS = 9;
const PATTERN_AIM_MS = 100;

const T = (n) => " ".repeat(n);

function command(code, params, indent = 10) {
  return [
    `${T(indent)}- !ruby/object:RPG::EventCommand`,
    `${T(indent + 2)}c: ${code}`,
    `${T(indent + 2)}i: 0`,
    `${T(indent + 2)}p:`,
    ...params.map((p) => `${T(indent + 4)}- ${p}`),
  ];
}

function objectParam(tag, fields, indent) {
  const [first, ...rest] = Object.entries(fields);
  return [
    `${tag}`,
    `${T(indent + 2)}${first[0]}: ${first[1]}`,
    ...rest.map(([k, v]) => `${T(indent + 2)}${k}: ${v}`),
  ].join("\n");
}

function commandList(id, marker) {
  const lines = [];
  if (marker) lines.push(...command(108, [JSON.stringify(marker)]));
  for (let i = 0; i < COMMANDS; i++) {
    switch (i % 8) {
      case 0:
        lines.push(...command(101, ["Actor1", 0, 0, 2]));
        break;
      case 1:
        lines.push(...command(401, [JSON.stringify(`Line ${i} of event ${id}`)]));
        break;
      case 2:
        lines.push(
          ...command(250, [objectParam("!ruby/object:RPG::SE", { name: "Cursor1", volume: 80, pitch: 100 }, 14)]),
        );
        break;
      case 3:
        lines.push(
          ...command(223, [
            objectParam("!ruby/object:Tone", { red: "-34.0", green: "-34.0", blue: "0.0", gray: "170.0" }, 14),
            60,
            "true",
          ]),
        );
        break;
      case 4:
        lines.push(...command(236, ["!ruby/symbol rain", 5, 60, "false"]));
        break;
      case 5:
        lines.push(...command(122, [1, 1, 0, 0, i]));
        break;
      case 6:
        lines.push(...command(111, [0, 1, 0]));
        break;
      default:
        lines.push(
          ...command(0, [], 10)
            .slice(0, 4)
            .map((l, n) => (n === 3 ? `${T(12)}p: []` : l)),
        );
    }
  }
  lines.push(`${T(10)}- !ruby/object:RPG::EventCommand`, `${T(12)}c: 0`, `${T(12)}i: 0`, `${T(12)}p: []`);
  return lines;
}

function page(id, marker, blank) {
  return [
    `${T(6)}- !ruby/object:RPG::Event::Page`,
    `${T(8)}condition: !ruby/object:RPG::Event::Page::Condition`,
    ...[
      "switch1_valid: false",
      "switch2_valid: false",
      "variable_valid: false",
      "self_switch_valid: false",
      "switch1_id: 1",
      "switch2_id: 1",
      "variable_id: 1",
      "variable_value: 0",
      "self_switch_ch: A",
    ].map((l) => `${T(10)}${l}`),
    `${T(8)}graphic: !ruby/object:RPG::Event::Page::Graphic`,
    ...[
      "tile_id: 0",
      `character_name: ${blank ? '""' : "Actor1"}`,
      "character_index: 0",
      "direction: 2",
      "pattern: 0",
    ].map((l) => `${T(10)}${l}`),
    ...["move_type: 0", "move_speed: 3", "move_frequency: 3"].map((l) => `${T(8)}${l}`),
    `${T(8)}move_route: !ruby/object:RPG::MoveRoute`,
    ...["repeat: true", "skippable: false", "wait: false", "list:"].map((l) => `${T(10)}${l}`),
    `${T(12)}- !ruby/object:RPG::MoveCommand`,
    `${T(14)}code: 44`,
    `${T(14)}parameters:`,
    `${T(16)}- !ruby/object:RPG::SE`,
    ...["name: Knock", "volume: 80", "pitch: 100"].map((l) => `${T(18)}${l}`),
    `${T(12)}- !ruby/object:RPG::MoveCommand`,
    `${T(14)}code: 0`,
    `${T(14)}parameters: []`,
    ...[
      "walk_anime: true",
      "step_anime: false",
      "direction_fix: false",
      "through: false",
      "priority_type: 1",
      "trigger: 0",
      "list:",
    ].map((l) => `${T(8)}${l}`),
    ...commandList(id, marker),
  ];
}

function event(id, name, x, y, marker, blank = false) {
  return [
    `${T(2)}${id}: !ruby/object:RPG::Event`,
    `${T(4)}id: ${id}`,
    `${T(4)}name: ${name}`,
    `${T(4)}x: ${x}`,
    `${T(4)}y: ${y}`,
    `${T(4)}pages:`,
    ...page(id, marker, blank),
  ];
}

/** The map as the conversion writes it; wide events stored as master plus three ghosts. */
function mapText() {
  const row = Array.from({ length: SIDE }, (_, x) => (1536 + (x % 48)).toString(16).padStart(4, "0")).join(" ");
  const lines = [
    "--- !ruby/object:RPG::Map",
    "display_name: Bench",
    "tileset_id: 1",
    `width: ${SIDE}`,
    `height: ${SIDE}`,
    "data: !ruby/object:Table",
    `  x: ${SIDE}`,
    `  y: ${SIDE}`,
    "  z: 4",
    "  data:",
    ...Array.from({ length: SIDE * 4 }, () => `    - ${row}`),
    "events:",
  ];
  let nextGhost = EVENTS + 1;
  for (let id = 1; id <= EVENTS; id++) {
    const x = (id * 37) % (SIDE - 1);
    const y = (id * 11) % (SIDE - 1);
    if (id % 10 !== 0) {
      lines.push(...event(id, `EV${String(id).padStart(3, "0")}`, x, y));
      continue;
    }
    lines.push(...event(id, `Gate${id}`, x, y, "@wide: 2,2"));
    for (const [dx, dy] of [
      [1, 0],
      [0, 1],
      [1, 1],
    ]) {
      const ghost = nextGhost++;
      lines.push(
        ...event(
          ghost,
          `Gate${id}_ghost_${dx}_${dy}`,
          x + dx,
          y + dy,
          `@wide_ghost: master=${id}, offset=${dx},${dy}`,
          true,
        ),
      );
    }
  }
  return lines.join("\n") + "\n";
}

async function main() {
  const model = await importBundled("bench/mapevents-bench-entry.ts", "mapevents");
  const text = mapText();
  console.log(
    `map: ${SIDE} x ${SIDE}, ${EVENTS} events (${EVENTS / 10} wide, with ${(EVENTS / 10) * 3} ghosts), ${COMMANDS} commands each, ${(text.length / 1e6).toFixed(1)} MB`,
  );

  const [parseMs, parsed] = time(() => model.parseYamlDocument(text));
  console.log(`read the map document: ${parseMs.toFixed(0)} ms (not aimed)`);
  const plain = parsed.plain;

  const folds = [];
  let loaded;
  for (let i = 0; i < RUNS; i++) {
    const [ms, result] = time(() => model.readMapEvents(plain));
    folds.push(ms);
    loaded = result;
  }
  const fold = median(folds);
  console.log(
    `collapse (fold the ghosts, size every event): ${fold.toFixed(1)} ms (aim: under ${FOLD_AIM_MS} ms)${aim(fold, FOLD_AIM_MS)}`,
  );

  const expands = [];
  for (let i = 0; i < RUNS; i++)
    expands.push(
      time(() =>
        model.expandWideEvents(loaded.events, loaded.ghostMap, { engine: ENGINE, map: { width: SIDE, height: SIDE } }),
      )[0],
    );
  const expand = median(expands);
  console.log(
    `expand (make the ghosts again): ${expand.toFixed(1)} ms (aim: under ${FOLD_AIM_MS} ms)${aim(expand, FOLD_AIM_MS)}`,
  );

  // Warm the document's cached keys as a first save would, then edit one event again and again.
  const { doc } = parsed;
  const [firstSaveMs] = time(() =>
    model.saveMapEvents(doc, loaded.events, loaded.ghostMap, { engine: ENGINE, map: { width: SIDE, height: SIDE } }),
  );
  const writes = [];
  for (let i = 0; i < RUNS * 5; i++) {
    const edited = structuredClone(loaded.events["500"]);
    edited.pages[0].list[1].p = [`Edited line ${i}`];
    edited.pages[0].list.splice(5, 0, { i: 0, c: 250, p: [{ name: "Bell", volume: 90, pitch: 100 }] });
    loaded.events["500"] = edited;
    writes.push(time(() => model.putEventInDocument(doc, edited, { engine: ENGINE }))[0]);
  }
  const write = median(writes);
  console.log(
    `write one edited event into its document: ${write.toFixed(2)} ms (aim: under ${WRITE_AIM_MS} ms)${aim(write, WRITE_AIM_MS)}`,
  );

  const saves = [];
  for (let i = 0; i < 3; i++)
    saves.push(
      time(() =>
        model.saveMapEvents(doc, loaded.events, loaded.ghostMap, {
          engine: ENGINE,
          map: { width: SIDE, height: SIDE },
        }),
      )[0],
    );
  console.log(
    `save every event into the document (first ${firstSaveMs.toFixed(0)} ms, then): ${median(saves).toFixed(0)} ms (not aimed)`,
  );
  const [writeTextMs] = time(() => model.stringifyYamlMappingDocument(doc));
  console.log(`write the map text after that: ${writeTextMs.toFixed(0)} ms (not aimed)`);
}

/** Marker readers on long texts that almost match, at 1 MB and at 4 MB. */
function measurePatterns(model) {
  const texts = (n) => ({
    "size in a name": { name: `[${"1".repeat(n)} x 2`, pages: [] },
    "size marker": { pages: [{ list: [{ c: 108, p: [`@wide:${"7".repeat(n / 2)}${" ".repeat(n / 2)}`] }] }] },
    "named size marker": { pages: [{ list: [{ c: 108, p: ["@wide: width=1, ".repeat(n / 16)] }] }] },
    "ghost marker": { pages: [{ list: [{ c: 108, p: [`@wide_ghost: master=${"3".repeat(n)}`] }] }] },
    "Ref name": { name: `Ref${" ".repeat(n)}1`, pages: [] },
    "template marker": { name: "", pages: [{ list: [{ c: 108, p: ["@template: 1 ".repeat(n / 12)] }] }] },
  });
  const small = texts(1 << 20);
  const large = texts(1 << 22);
  for (const name of Object.keys(small)) {
    const run = (event) =>
      time(() => {
        model.getWideEventSize(event);
        model.parseGhostMarker(event);
        model.getTemplateRef(event);
      })[0];
    const [a, b] = [run(small[name]), run(large[name])];
    console.log(
      `patterns on a ${name}: ${a.toFixed(1)} ms at 1 MB, ${b.toFixed(1)} ms at 4 MB (aim: under ${PATTERN_AIM_MS} ms at 1 MB)${aim(a, PATTERN_AIM_MS)}`,
    );
  }
  const file = "@template: 1 , ".repeat(1 << 16) + "Ref 1 , ".repeat(1 << 16);
  const [scan] = time(() => model.textMentionsTemplate(file, { mapId: 1, eventId: 2 }));
  console.log(
    `finding a template's marker in ${(file.length / 1e6).toFixed(1)} MB of near misses: ${scan.toFixed(1)} ms (aim: under ${PATTERN_AIM_MS} ms)${aim(scan, PATTERN_AIM_MS)}`,
  );
}

await main();
measurePatterns(await importBundled("bench/mapevents-bench-entry.ts", "mapevents"));
