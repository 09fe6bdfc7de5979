// Event-command benchmark: summarising as many commands as the large generated project holds
// (about 265,000, spread over every catalogue code) with a full context, in English and Italian;
// and opening the data picker on 5,000 switches and filtering it, in Chromium, layout included.
//
//   node bench/events-bench.mjs

import { bundleForBrowser, withBenchPage } from "./browserPage.mjs";
import { importBundled } from "./bundle.mjs";

// 6,180 events of two pages of 21 lines, and 200 common events of 31 lines.
const COMMANDS = 6180 * 2 * 21 + 200 * 31;
const SUMMARY_AIM_MS = 1000;
const PICKER_AIM_MS = 50;
const SWITCHES = 5000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function fullContext(engineType) {
  const names = (prefix, count) => [null, ...Array.from({ length: count }, (_, i) => `${prefix} ${i + 1}`)];
  const entries = (prefix, count) =>
    Array.from({ length: count }, (_, i) => ({ id: i + 1, name: `${prefix} ${i + 1}` }));
  return {
    projectPath: "/bench",
    engineType,
    mapFiles: Array.from({ length: 300 }, (_, i) => `Map${String(i + 1).padStart(3, "0")}.yaml`),
    maps: entries("MAP", 300),
    switches: names("Switch", 500),
    variables: names("Variable", 500),
    commonEvents: entries("CE", 200),
    items: entries("Item", 500),
    actors: entries("Actor", 100),
  };
}

/** Commands as plain values over every code, with ids that vary as in real lists. */
function commandsFor(module, engineType) {
  const codes = [...new Set([...module.COMMAND_CATALOG.keys(), ...module.XP_COMMAND_OVERRIDES.keys()])];
  const commands = new Array(COMMANDS);
  for (let i = 0; i < COMMANDS; i++) {
    const code = codes[i % codes.length];
    const p = module.defaultCommandParameters(code, engineType);
    const shape = module.commandParameterShape(code, engineType);
    const first = shape.findIndex((slot) => slot.kind === "int");
    if (first >= 0) p[first] = (i % 500) + 1;
    commands[i] = { c: code, i: i % 4, p };
  }
  return commands;
}

async function measureSummaries() {
  const module = await importBundled("bench/events-bench-entry.ts", "events");
  for (const engineType of ["vxace", "xp"]) {
    const commands = commandsFor(module, engineType);
    const context = fullContext(engineType);
    for (const language of ["en", "it"]) {
      await module.setLanguage(language);
      const times = [];
      let length = 0;
      for (let run = 0; run < 5; run++) {
        const start = performance.now();
        for (const command of commands) length += module.summarizeCommand(command, context).length;
        times.push(performance.now() - start);
      }
      if (length === 0) throw new Error("nothing was summarised");
      const total = median(times);
      console.log(
        `summaries, ${COMMANDS.toLocaleString("en")} commands, ${engineType}, ${language}: ` +
          `${total.toFixed(0)} ms (${((total * 1000) / COMMANDS).toFixed(2)} µs a command; first run ${times[0].toFixed(0)} ms) ` +
          `(aim: under ${SUMMARY_AIM_MS} ms)`,
      );
      if (total > SUMMARY_AIM_MS) console.log("  ABOVE AIM");
    }
  }
  await module.setLanguage("en");

  const switches = [null, ...Array.from({ length: SWITCHES }, (_, i) => (i % 3 === 0 ? `Quest flag ${i + 1}` : ""))];
  const times = { rows: [], filter: [] };
  for (let run = 0; run < 7; run++) {
    let start = performance.now();
    const rows = module.buildPickerRows({
      type: "switch",
      context: { switches },
      extraRows: 0,
      localNames: new Map(),
      projectCommonEvents: [],
      selectedId: 1,
    });
    const chips = module.rangeChips(rows);
    module.visibleRows(rows, "", "all", chips);
    times.rows.push(performance.now() - start);
    start = performance.now();
    module.visibleRows(rows, "12", "all", chips);
    times.filter.push(performance.now() - start);
  }
  console.log(
    `picker rows of ${SWITCHES.toLocaleString("en")} switches: build ${median(times.rows).toFixed(2)} ms, filter ${median(times.filter).toFixed(2)} ms`,
  );
}

async function measurePicker() {
  const page = await bundleForBrowser("bench/picker-bench-entry.tsx", "pickerBench");
  const result = await withBenchPage(page, (tab) =>
    tab.evaluate((count) => {
      const bench = window.pickerBench;
      const open = [];
      const filter = [];
      let shown = 0;
      for (let run = 0; run < 7; run++) {
        open.push(bench.open(count));
        filter.push(bench.filter("12"));
        shown = bench.shownRows();
      }
      return { open, filter, shown };
    }, SWITCHES),
  );
  const open = median(result.open);
  const filter = median(result.filter);
  console.log(
    `data picker on ${SWITCHES.toLocaleString("en")} switches (Chromium): open ${open.toFixed(1)} ms, ` +
      `filter "12" ${filter.toFixed(1)} ms (${result.shown} rows rendered) (aim: under ${PICKER_AIM_MS} ms each)`,
  );
  if (open > PICKER_AIM_MS || filter > PICKER_AIM_MS) console.log("  ABOVE AIM");
}

await measureSummaries();
await measurePicker();
