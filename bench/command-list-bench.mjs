// Command-list benchmark on a list of 5,000 commands holding nested blocks of every kind, text
// runs and route steps: the fold ranges of every line in one pass, the structure read, and each
// list operation (insert, duplicate, move, delete, fold all), in Node; then mounting the list in
// Chromium, layout included, with the number of rows it puts in the page (only those in view).
//
//   node bench/command-list-bench.mjs
//
// Prints every figure with its aim; never fails on them.
import { bundleForBrowser, withBenchPage } from "./browserPage.mjs";
import { importBundled } from "./bundle.mjs";

const COMMANDS = 5000;
const ENGINE = "vxace";
const OPERATION_AIM_MS = 5;
const MOUNT_AIM_MS = 100;
const RUNS = 15;

const aim = (value, limit) => (value > limit ? "  ABOVE AIM" : "");

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const L = (c, i, ...p) => ({ c, i, p });

/** One stretch of a real event's list, at indent d: every block kind, nested, text and route lines. */
function stretch(d) {
  const route = {
    repeat: false,
    skippable: false,
    wait: true,
    list: [
      { code: 1, parameters: [] },
      { code: 15, parameters: [30] },
      { code: 0, parameters: [] },
    ],
  };
  return [
    L(101, d, "Actor1", 0, 0, 2),
    L(401, d, "Hello there."),
    L(401, d, "Welcome back."),
    L(111, d, 0, 1, 0),
    L(102, d + 1, ["Yes", "No"], 2),
    L(402, d + 1, 0, "Yes"),
    L(122, d + 2, 1, 1, 1, 0, 1),
    L(0, d + 2),
    L(402, d + 1, 1, "No"),
    L(355, d + 2, "a = 1"),
    L(655, d + 2, "b = 2"),
    L(0, d + 2),
    L(404, d + 1),
    L(0, d + 1),
    L(411, d),
    L(112, d + 1),
    L(205, d + 2, 0, route),
    L(505, d + 2, route.list[0]),
    L(505, d + 2, route.list[1]),
    L(113, d + 2),
    L(0, d + 2),
    L(413, d + 1),
    L(0, d + 1),
    L(412, d),
    L(301, d, 0, 1, true, false),
    L(601, d),
    L(250, d + 1, { name: "Victory", volume: 80, pitch: 100 }),
    L(0, d + 1),
    L(602, d),
    L(0, d + 1),
    L(604, d),
    L(108, d, "note"),
    L(408, d, "more"),
    L(230, d, 60),
  ];
}

function longList() {
  const lines = [];
  while (lines.length < COMMANDS - 1) lines.push(...stretch(0));
  lines.length = COMMANDS - 1;
  // Cut at a stretch boundary so that the list stays well-formed.
  while (lines.length > 0 && lines[lines.length - 1].c !== 230) lines.pop();
  lines.push(L(0, 0));
  return lines;
}

function timed(run) {
  const times = [];
  let result;
  // The first runs compile the code; the figures are of a page that has been working a while.
  for (let i = 0; i < 5; i++) run();
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now();
    result = run();
    times.push(performance.now() - start);
  }
  return [median(times), result];
}

async function measureOperations() {
  const m = await importBundled("bench/command-list-bench-entry.ts", "command-list");
  const lines = m.normalizeCommandList(longList());
  const n = lines.length;
  const middle = Math.floor(n / 2);
  // The first stretch opener (a Conditional Branch) after the middle, and a plain command.
  const branch = lines.findIndex((line, k) => k > middle && line.c === 111);
  const wait = lines.findIndex((line, k) => k > middle && line.c === 230);
  const analysis = m.analyzeCommandList(lines, ENGINE);
  if (analysis.faults.length > 0)
    throw new Error(`the benchmark list is not well-formed: ${JSON.stringify(analysis.faults[0])}`);

  const report = (name, ms) =>
    console.log(`  ${name}: ${ms.toFixed(3)} ms (aim: under ${OPERATION_AIM_MS} ms)${aim(ms, OPERATION_AIM_MS)}`);
  console.log(`command list of ${n.toLocaleString("en")} lines (${ENGINE}):`);
  report("normalise", timed(() => m.normalizeCommandList(lines))[0]);
  report("fold ranges of every line, one pass", timed(() => m.foldRanges(lines))[0]);
  report("structure read (checker)", timed(() => m.analyzeCommandList(lines, ENGINE))[0]);
  const wait230 = { i: 0, c: 230, p: [60] };
  const opener = { i: 0, c: 111, p: [0, 1, 0] };
  report("insert a command", timed(() => m.insertCommand(lines, middle, wait230, ENGINE))[0]);
  report("insert a branch with its structure", timed(() => m.insertCommand(lines, middle, opener, ENGINE))[0]);
  const check = (name, result) => {
    if (!result) throw new Error(`${name} did not apply`);
  };
  for (const [name, run] of [
    ["duplicate a branch with its block", () => m.duplicateLine(lines, branch, ENGINE)],
    ["move a command up (into a block)", () => m.moveLine(lines, wait, "up", ENGINE)],
    ["move a branch down (into a block)", () => m.moveLine(lines, branch, "down", ENGINE)],
    ["delete a branch with its block", () => m.deleteLine(lines, branch, ENGINE)],
  ]) {
    const [ms, result] = timed(run);
    check(name, result);
    report(name, ms);
  }
  const ends = m.foldRanges(lines);
  report("fold all (and the lines then shown)", timed(() => m.visibleLines(ends, m.foldEveryBlock(ends)))[0]);
  return lines;
}

async function measureMount(lines) {
  const page = await bundleForBrowser("bench/command-list-page-entry.tsx", "commandListBench");
  const result = await withBenchPage(page, (tab) =>
    tab.evaluate((list) => {
      const bench = window.commandListBench;
      const times = [];
      for (let run = 0; run < 7; run++) times.push(bench.mount(list));
      return { times, rows: bench.renderedRows() };
    }, lines),
  );
  const mount = median(result.times);
  console.log(
    `command list of ${lines.length.toLocaleString("en")} lines in Chromium: mount ${mount.toFixed(1)} ms, layout included ` +
      `(first ${result.times[0].toFixed(1)} ms), ${result.rows} rows in the page (aim: under ${MOUNT_AIM_MS} ms)${aim(mount, MOUNT_AIM_MS)}`,
  );
}

const lines = await measureOperations();
await measureMount(lines);
