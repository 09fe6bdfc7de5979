// The small XP, VX and VX Ace projects that make_projects.rb writes with Ruby's own Marshal, and
// the Ruby scripts that read packed data back, for the files that edit, pack or open them.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll } from "vitest";
import type { TagEngine } from "../ui/foundation/model";
import { installHostBridge, repoRoot, startDevhost, type Devhost } from "./harness";

export const PROJECTS = join(repoRoot, "src/rvpacker/testdata/projects");
const DESCRIBE = join(repoRoot, "e2e/fixtures/describe-data.rb");
const COMPARE = join(repoRoot, "e2e/fixtures/compare-data.rb");

/** Each engine with the extension of its data files. */
export const ENGINES: readonly [TagEngine, string][] = [
  ["xp", "rxdata"],
  ["vx", "rvdata"],
  ["vxace", "rvdata2"],
];
export const DATA_EXT = Object.fromEntries(ENGINES) as Record<TagEngine, string>;

/** Writes the projects into a fresh temporary folder, as `<folder>/xp`, `/vx` and `/vxace`. */
export function makeProjects(prefix: string): string {
  const root = mkdtempSync(join(tmpdir(), prefix));
  execFileSync("ruby", [join(PROJECTS, "make_projects.rb"), root]);
  return root;
}

export interface FixtureProjects {
  /** The folder holding the projects. */
  readonly root: string;
  /** The test host the whole file shares. */
  readonly host: Devhost;
}

/**
 * Makes the projects before the file's tests and removes them after. With `host`, one test host
 * with no folder picker serves the whole file; "bridged" also lets the page's services in this
 * process call it.
 */
export function setUpFixtureProjects(prefix: string, options: { host?: "plain" | "bridged" } = {}): FixtureProjects {
  let root: string | undefined;
  let host: Devhost | undefined;
  beforeAll(async () => {
    root = makeProjects(prefix);
    if (options.host === undefined) return;
    host = await startDevhost();
    if (options.host === "bridged") installHostBridge(host);
  });
  afterAll(async () => {
    await host?.stop();
    if (root) rmSync(root, { recursive: true, force: true });
  });
  return {
    get root() {
      if (root === undefined) throw new Error("the fixture projects are made in beforeAll");
      return root;
    },
    get host() {
      if (host === undefined) throw new Error("no shared test host: pass { host } to setUpFixtureProjects");
      return host;
    },
  };
}

/** What Ruby finds changed from the original data folder to the packed one, a line each. */
export function dataDifferences(original: string, packed: string, ext: string): string[] {
  return execFileSync("ruby", [COMPARE, original, packed, ext], { encoding: "utf8" }).trim().split("\n");
}

/** What Ruby finds at each path of the packed data (a value, a list's size or a class). */
export function describeData(data: string, ext: string, paths: string[]): Record<string, string> {
  const found = execFileSync("ruby", [DESCRIBE, data, ext, ...paths], { encoding: "utf8" });
  return Object.fromEntries(
    found
      .trim()
      .split("\n")
      .map((line) => line.split(" => ")),
  );
}
