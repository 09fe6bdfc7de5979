// A playtest runner that a project brought (kept in its folder, beside it, or named by its
// mkxp.json) starts only after the native question naming its path was answered yes; the host
// refuses one that changed since. The stand-in runners only note that they started.
import { execFileSync } from "node:child_process";
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openProjectPage, startDevhost, type Devhost } from "./harness";

const FIXTURE = join(__dirname, "fixtures", "make-project.rb");
const QUESTION = "message This project brings its own playtest runner";

let root: string;
let projectDir: string;
let devhost: Devhost;
let page: Page;

const startedLog = () => join(root, "started.txt");

/** A runner at `path` that writes its own path into the log when it starts. */
function standInRunner(path: string): string {
  writeFileSync(path, `#!/bin/sh\necho "$0" >> "${startedLog()}"\n`);
  chmodSync(path, 0o755);
  return path;
}

const started = () => (existsSync(startedLog()) ? readFileSync(startedLog(), "utf8").trim().split("\n") : []);

/** How many runner questions the host was asked, and the paths they named (the line after each). */
function questions(): string[] {
  const lines = devhost.output();
  return lines.flatMap((line, i) => (line.startsWith(QUESTION) ? [lines[i + 1]] : []));
}

/** Clicks Test and waits until the runners in `expectStarted` (all so far, in order) have started. */
async function playtest(expectStarted: string[]) {
  await page.getByTestId("playtest-button").click();
  await expect.poll(started, { timeout: 20_000 }).toEqual(expectStarted);
  await page.getByTestId("toast").getByText("Started playtest using mkxp-z").waitFor();
  await page.getByTestId("playtest-button").and(page.locator(":enabled")).waitFor();
}

/** A new run of the page in the same browser (its storage kept), with the project open again. */
async function reloadPage() {
  await page.reload();
  await page.getByRole("button", { name: "Open Project Folder" }).click();
  await page.getByTestId("loading-project").waitFor({ state: "detached", timeout: 30_000 });
  await page.getByTestId("playtest-button").waitFor();
}

beforeAll(async () => {
  root = mkdtempSync(join(tmpdir(), "velk-runner-e2e-"));
  projectDir = join(root, "Quest");
  execFileSync("ruby", [FIXTURE, projectDir]);
  standInRunner(join(projectDir, "mkxp-z"));
  devhost = await startDevhost({ pickFolder: projectDir, confirm: "yes" });
  page = await openProjectPage(devhost);
}, 60_000);

afterAll(async () => {
  await devhost?.stop();
  rmSync(root, { recursive: true, force: true });
});

describe("a runner the project brought", () => {
  const inside = () => join(projectDir, "mkxp-z");
  const beside = () => join(root, "mkxp-z");

  it("in the project folder: asked for by its path before the first playtest of each run", async () => {
    await playtest([inside()]);
    expect(questions()).toEqual([inside()]);
    await playtest([inside(), inside()]);
    expect(questions()).toEqual([inside()]);

    await reloadPage();
    await playtest([inside(), inside(), inside()]);
    expect(questions()).toEqual([inside(), inside()]);
  });

  it("beside the project: asked for once, the yes kept across runs of the page", async () => {
    rmSync(inside());
    standInRunner(beside());
    await playtest([inside(), inside(), inside(), beside()]);
    expect(questions()).toEqual([inside(), inside(), beside()]);

    await reloadPage();
    await playtest([inside(), inside(), inside(), beside(), beside()]);
    expect(questions()).toEqual([inside(), inside(), beside()]);
  });

  it("is refused when it changed since it was approved", async () => {
    const other = standInRunner(join(root, "other-runner"));
    writeFileSync(join(projectDir, "mkxp.json"), JSON.stringify({ runnerPath: other }));
    const answer = await devhost.call("run_playtest", { projectPath: projectDir, approvedRunnerPath: beside() });
    expect(answer).toEqual({ status: 400, body: `The runner changed since it was approved: ${other}` });
    const unapproved = await devhost.call("run_playtest", { projectPath: projectDir });
    expect(unapproved.body).toBe(`The runner changed since it was approved: ${other}`);
    await new Promise((resolve) => setTimeout(resolve, 500));
    expect(started()).not.toContain(other);

    const status = await devhost.call("check_playtest_status", { projectPath: projectDir });
    expect(status.body).toEqual({
      available: true,
      runner_name: "other-runner",
      runner_type: "mkxp-z",
      runner_path: other,
      runner_from_project: true,
    });
  });
});
