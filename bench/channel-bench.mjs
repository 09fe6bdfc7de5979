#!/usr/bin/env node
// Times the command channel on the generated 300-map project, with one page
// (bench/window-channel/index.html) in both places the host answers it: Chromium against the test
// host, and the real window (WebKitGTK under Xvfb, bench/window-channel.sh); and the same quick
// calls straight from Node against the test host, without a browser's own time per request. Each
// run gets a fresh copy of the project, which is unpacked, then: quick calls while idle, quick
// calls during a pack (aim: each answered in at most 20 ms), and (in the page) 14 map reads one by
// one and all at once, then every map file read at once, written back at once and twenty written
// one by one, and read by three workers as the project-wide readers read them (texts, the host's
// values, and the deflated bytes alone), beside the disk floor: the same files read and written natively from Node (a
// temporary file, flushed, renamed, its folder flushed).
//   node bench/channel-bench.mjs            (uses $VELK_BUILD_DIR, default build/)
import { execFileSync, spawn } from "node:child_process";
import {
  closeSync,
  cpSync,
  existsSync,
  fsyncSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readFileSync,
  readdirSync,
  renameSync,
  rmSync,
  writeFileSync,
  writeSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { setTimeout as delay } from "node:timers/promises";
import { devhostPath, launchChromium, requireDevhost } from "./devhost.mjs";

const repo = resolve(import.meta.dirname, "..");
const buildDir = resolve(repo, process.env.VELK_BUILD_DIR ?? "build");
const page = readFileSync(join(repo, "bench/window-channel/index.html"), "utf8");
const AIM_MS = 20;

/** The generated project's data, made once and kept in the temporary folder. */
function sourceProject() {
  const source = join(tmpdir(), "velk-channel-bench", "source");
  if (!existsSync(join(source, "ready"))) {
    rmSync(source, { recursive: true, force: true });
    console.log(`generating the 300-map project in ${source} ...`);
    execFileSync("ruby", [join(repo, "bench/make_large_project.rb"), source]);
    writeFileSync(join(source, "ready"), "ok\n");
  }
  return source;
}

function freshCopy(source, root, name) {
  const project = join(root, name);
  mkdirSync(project);
  cpSync(join(source, "Data"), join(project, "Data"), { recursive: true });
  cpSync(join(source, "Game.rvproj2"), join(project, "Game.rvproj2"));
  return project;
}

/** The test host in the project's folder, until `work` ends. */
async function withDevhost(project, work) {
  const keyFile = join(project, "..", `devhost-key-${Date.now()}`);
  const port = 47000 + Math.floor(Math.random() * 2000);
  const host = spawn(devhostPath, ["--port", String(port), "--key-file", keyFile], { cwd: project, stdio: "ignore" });
  try {
    for (let i = 0; i < 100 && !existsSync(keyFile); i++) await delay(50);
    return await work(`http://127.0.0.1:${port}`, readFileSync(keyFile, "utf8").trim());
  } finally {
    if (host.exitCode === null && host.signalCode === null) {
      const exited = new Promise((resolve) => host.once("exit", resolve));
      host.kill("SIGTERM");
      await exited;
    }
  }
}

/** The same quick calls straight from Node, without a browser's own time per request. */
function nodeLine(project) {
  return withDevhost(project, async (url, key) => {
    const call = async (command, args = {}) => {
      const response = await fetch(`${url}/ipc/${command}`, {
        method: "POST",
        headers: { "Velk-Invoke-Key": key },
        body: JSON.stringify(args),
      });
      return JSON.parse(await response.text());
    };
    const timed = async (work) => {
      const began = performance.now();
      await work();
      return performance.now() - began;
    };
    const idle = [];
    for (let i = 0; i < 50; i++) idle.push(await timed(() => call("get_default_project_path")));
    const unpack = await timed(() => call("run_rvpacker", { action: "unpack", projectPath: "." }));
    let packing = true;
    const began = performance.now();
    const packed = call("run_rvpacker", { action: "pack", projectPath: "." }).finally(() => (packing = false));
    const during = [];
    await delay(20);
    while (packing) {
      during.push(await timed(() => call("get_default_project_path")));
      await delay(10);
    }
    await packed;
    const pack = performance.now() - began;
    const sorted = (values) => [...values].sort((a, b) => a - b);
    const at = (values, share) => sorted(values)[Math.min(values.length - 1, Math.floor(values.length * share))];
    const f = (value) => value.toFixed(1);
    return (
      `channel bench: unpack ${f(unpack)} ms | idle call median ${f(at(idle, 0.5))} ms | ` +
      `pack ${f(pack)} ms, ${during.length} calls during it: median ${f(at(during, 0.5))} ms, ` +
      `p95 ${f(at(during, 0.95))} ms, max ${f(sorted(during).at(-1))} ms | end`
    );
  });
}

/** The page's line in Chromium against the test host, which runs in the project's folder. */
function chromiumLine(project) {
  return withDevhost(project, async (url, key) => {
    const scripts = await (
      await fetch(`${url}/__velk/page-scripts.js`, { headers: { "Velk-Invoke-Key": key } })
    ).text();
    const browser = await launchChromium();
    try {
      const context = await browser.newContext();
      await context.addInitScript(scripts);
      const tab = await context.newPage();
      // The page is written into a document of the host's own origin: a routed page would send
      // every request of the page through the browser's interception, which slows large bodies.
      await tab.goto(`${url}/__velk/page-scripts.js`);
      await tab.setContent(page);
      const out = tab.locator("#out");
      await tab.waitForFunction(() => /\| end$|failed/.test(document.getElementById("out").textContent), undefined, {
        timeout: 300_000,
      });
      return await out.textContent();
    } finally {
      await browser.close();
    }
  });
}

/** Reading the unpacked project's map files natively, and writing them into a folder of their own. */
function diskFloor(project) {
  const folder = join(project, "YAML");
  const names = readdirSync(folder).filter((name) => /^Map\d+\.yaml$/.test(name));
  let began = performance.now();
  const texts = names.map((name) => readFileSync(join(folder, name)));
  const read = performance.now() - began;
  const target = join(project, "floor");
  mkdirSync(target);
  began = performance.now();
  for (const [i, name] of names.entries()) {
    const temporary = join(target, `.${name}.tmp`);
    const fd = openSync(temporary, "w");
    writeSync(fd, texts[i]);
    fsyncSync(fd);
    closeSync(fd);
    renameSync(temporary, join(target, name));
    const dir = openSync(target, "r");
    fsyncSync(dir);
    closeSync(dir);
  }
  const written = performance.now() - began;
  rmSync(target, { recursive: true, force: true });
  return { files: names.length, read, written };
}

function windowLine(project) {
  return execFileSync(join(repo, "bench/window-channel.sh"), [project], { encoding: "utf8" }).trim();
}

/** The figures of one line, with the quick calls during the pack beside their aim. */
function report(where, line, floor) {
  const during = /calls during it: median ([\d.]+) ms, p95 ([\d.]+) ms, max ([\d.]+) ms/.exec(line);
  console.log(`${where}: ${line.replace(/^channel bench: /, "").replace(/ \| end$/, "")}`);
  const large = /(\d+) maps \(([\d.]+) MB\): read at once ([\d.]+) ms, written at once ([\d.]+) ms/.exec(line);
  if (large && floor) {
    console.log(
      `  ${large[1]} maps (${large[2]} MB) from the page: read at once ${large[3]} ms, written at once ${large[4]} ms ` +
        `(disk floor: read ${floor.read.toFixed(0)} ms, written ${floor.written.toFixed(0)} ms)`,
    );
  }
  const readers = /by three workers: texts ([\d.]+) ms, values ([\d.]+) ms, deflated bytes alone ([\d.]+) ms/.exec(
    line,
  );
  if (readers && floor) {
    const ratio = Number(readers[1]) / floor.read;
    console.log(
      `  the readers' channel (three workers, answers inflated there): ${readers[1]} ms, ${ratio.toFixed(1)} x the disk ` +
        `floor (aim: at most 2 x)${ratio > 2 ? "  ABOVE AIM" : ""}; the deflated bytes alone ${readers[3]} ms; ` +
        `the maps' values without their tiles ${readers[2]} ms`,
    );
  }
  if (!during) return;
  const max = Number(during[3]);
  console.log(
    `  quick call during a pack: max ${max} ms (aim: at most ${AIM_MS} ms)${max > AIM_MS ? "  ABOVE AIM" : ""}`,
  );
}

requireDevhost();
for (const tool of [join(buildDir, "bench/velk-studio-channel-bench")]) {
  if (!existsSync(tool)) {
    console.error(`missing ${tool}: build the host first`);
    process.exit(1);
  }
}
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
const source = sourceProject();
const root = mkdtempSync(join(tmpdir(), "velk-channel-bench-"));
try {
  console.log(`load average before: ${load()}`);
  report("the test host from Node", await nodeLine(freshCopy(source, root, "node")));
  const chromiumProject = freshCopy(source, root, "chromium");
  const chromium = await chromiumLine(chromiumProject);
  const floor = diskFloor(chromiumProject);
  report("Chromium and the test host", chromium, floor);
  report("window (WebKitGTK)", windowLine(freshCopy(source, root, "window")), floor);
  console.log(`load average after: ${load()}`);
} finally {
  rmSync(root, { recursive: true, force: true });
}
