// The page's first script holds what the welcome screen needs and nothing of an open project. It
// is followed here from the entry through every import that stays in the built script: imports
// of types alone are dropped by the build, and import() starts a chunk of its own.
import { existsSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { describe, expect, it } from "vitest";

const UI = resolve(__dirname, "..");
const ENTRY = join(UI, "main.tsx");

/** What the welcome screen never needs, as modules (folders end with "/") or packages. */
const LEFT_OUT = [
  "package yaml",
  "package monaco-editor",
  "foundation/yaml/",
  "foundation/assets/",
  "locales/",
  "database/",
  "map/",
  "events/",
  "search/",
  "scripts/",
  "settings/",
  "shell/screenList.tsx",
];

const STATEMENT =
  /^\s*(?:import|export)\s+(type\s+)?([\w*{}\s,$]*?)\s*from\s*["']([^"']+)["']|^\s*import\s*["']([^"']+)["']/gm;

/** The modules a source imports in a way the build keeps. */
function keptImports(source: string): string[] {
  const found: string[] = [];
  for (const [, typeOnly, clause, from, bare] of source.matchAll(STATEMENT)) {
    if (bare) {
      found.push(bare);
      continue;
    }
    if (typeOnly) continue;
    const names = /\{([^}]*)\}/.exec(clause);
    const onlyTypes =
      names !== null &&
      !clause.replace(names[0], "").replace(",", "").trim() &&
      names[1].split(",").every((name) => !name.trim() || name.trim().startsWith("type "));
    if (!onlyTypes) found.push(from);
  }
  return found;
}

function resolveModule(from: string, specifier: string): string {
  if (!specifier.startsWith(".")) {
    const parts = specifier.split("/");
    return `package ${specifier.startsWith("@") ? parts.slice(0, 2).join("/") : parts[0]}`;
  }
  const base = resolve(dirname(from), specifier.replace(/\?.*$/, ""));
  const candidate = ["", ".ts", ".tsx", "/index.ts", "/index.tsx"]
    .map((end) => base + end)
    .find((path) => existsSync(path) && statSync(path).isFile());
  if (!candidate) throw new Error(`${relative(UI, from)} imports ${specifier}, which is not there`);
  return candidate;
}

/** Every module of the first script, each with the chain of imports that brings it in. */
function firstScript(): Map<string, string[]> {
  const chains = new Map<string, string[]>([[ENTRY, ["main.tsx"]]]);
  const queue = [ENTRY];
  while (queue.length > 0) {
    const module = queue.shift()!;
    if (module.startsWith("package ") || !/\.(tsx?)$/.test(module)) continue;
    for (const specifier of keptImports(readFileSync(module, "utf8"))) {
      const target = resolveModule(module, specifier);
      if (chains.has(target)) continue;
      chains.set(target, [...chains.get(module)!, target.startsWith("package ") ? target : relative(UI, target)]);
      queue.push(target);
    }
  }
  return chains;
}

describe("the first script", () => {
  it("leaves out the YAML library, the catalogues and everything of an open project", () => {
    const modules = firstScript();
    const named = (module: string) => (module.startsWith("package ") ? module : relative(UI, module));
    const offending = [...modules.keys()]
      .filter((module) =>
        LEFT_OUT.some((left) => named(module) === left || (left.endsWith("/") && named(module).startsWith(left))),
      )
      .map((module) => modules.get(module)!.join(" → "));
    expect(offending).toEqual([]);
    // The walk itself reaches the welcome screen through the root.
    expect(modules.has(join(UI, "shell", "WelcomeScreen.tsx"))).toBe(true);
  });

  it.each([
    ['import { a, type B } from "./x";', ["./x"]],
    ['import { type A, type B } from "./x";', []],
    ['import type { A } from "./x";', []],
    ['import D, { type A } from "./x";', ["./x"]],
    ['export * from "./x";', ["./x"]],
    ['export type { A } from "./x";', []],
    ['import "./styles.css";', ["./styles.css"]],
    ['const m = await import("./lazy");', []],
    ['import {\n  a,\n  b,\n} from "./x";', ["./x"]],
  ])("reads %j as importing %j", (source, expected) => {
    expect(keptImports(source)).toEqual(expected);
  });
});
