// The projects of the search benchmark, made by the repository's Ruby scripts and unpacked by the
// test host's conversion: the generated project of N maps with its search data, and the game-sized
// project with one face name given to 101 Show Texts over 47 maps (the small Replace All).
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { startDevhost } from "./devhost.mjs";

const repo = resolve(import.meta.dirname, "..");
export const FACE = "Actor7";
/** The name the small Replace All gives it: no other name holds it. */
export const NEW_FACE = "Evil3";
export const FACE_USES = 101;
export const FACE_FILES = 47;

/** Unpacks `projectDir` with the test host's conversion; the unpack's time. */
export async function unpackOnHost(projectDir, port) {
  const host = await startDevhost(projectDir, port);
  try {
    const start = performance.now();
    const answer = await fetch(new URL("ipc/run_rvpacker", host.url), {
      method: "POST",
      headers: { "Velk-Invoke-Key": host.key, "Content-Type": "application/json" },
      body: JSON.stringify({ action: "unpack", projectPath: projectDir }),
    });
    if (answer.status !== 200) throw new Error(`unpack failed: ${await answer.text()}`);
    return performance.now() - start;
  } finally {
    host.stop();
  }
}

// A Show Text's face as the conversion writes it: the first parameter of a code 101 command.
const SHOW_TEXT_FACE = /(c: 101\n( +)i: \d+\n\2p:\n\2 *- )Actor1\n/g;

/** Gives FACE to the first Show Texts of 47 maps, 101 in all (three in the first seven maps). */
export function spreadFace(projectDir) {
  const yaml = join(projectDir, "YAML");
  const maps = readdirSync(yaml)
    .filter((name) => /^Map\d+\.yaml$/.test(name))
    .sort();
  const step = Math.floor(maps.length / FACE_FILES);
  let left = FACE_USES;
  for (let n = 0; n < FACE_FILES; n++) {
    const file = join(yaml, maps[n * step + 1]);
    let uses = n < FACE_USES - 2 * FACE_FILES ? 3 : 2;
    const text = readFileSync(file, "utf8").replace(SHOW_TEXT_FACE, (whole, head) =>
      uses-- > 0 ? `${head}${FACE}\n` : whole,
    );
    if (uses > 0) throw new Error(`${file} holds too few Show Texts`);
    left -= n < FACE_USES - 2 * FACE_FILES ? 3 : 2;
    writeFileSync(file, text);
  }
  if (left !== 0) throw new Error("the face went to another number of Show Texts");
}

export function ruby(script, ...args) {
  execFileSync("ruby", [join(repo, script), ...args], { stdio: ["ignore", "ignore", "inherit"] });
}

const kib = (pid, key) =>
  Number(new RegExp(`^${key}:\\s+(\\d+)`, "m").exec(readFileSync(`/proc/${pid}/status`, "utf8"))?.[1]);

/**
 * The test host's largest resident memory while the maps' values are read as the index reads
 * them (calls of eight files, the tiles left out, six calls at once), in a host started for it.
 */
export async function hostPeakOfValues(projectDir, port) {
  const host = await startDevhost(projectDir, port);
  try {
    const before = kib(host.pid, "VmHWM");
    const maps = readdirSync(join(projectDir, "YAML"))
      .filter((name) => /^Map\d+\.yaml$/.test(name))
      .map((name) => `YAML/${name}`);
    let next = 0;
    const lane = async () => {
      while (next < maps.length) {
        const relativePaths = maps.slice(next, next + 8);
        next += 8;
        const answer = await fetch(new URL("ipc/read_project_values", host.url), {
          method: "POST",
          headers: { "Velk-Invoke-Key": host.key, "Velk-Accept-Encoding": "deflate" },
          body: JSON.stringify({
            projectPath: projectDir,
            relativePaths,
            leaveOutRootKeys: ["data"],
            leaveOutTags: true,
          }),
        });
        await answer.arrayBuffer();
      }
    };
    await Promise.all(Array.from({ length: 6 }, lane));
    return { startKib: before, peakKib: kib(host.pid, "VmHWM"), files: maps.length };
  } finally {
    host.stop();
  }
}
