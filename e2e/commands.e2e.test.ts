import { mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, existsSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startDevhost, type Devhost } from "./harness";

// The project commands through the test host's HTTP channel, as the page reaches them.
describe("project commands over the command channel", () => {
  let host: Devhost;
  let project: string;

  beforeAll(async () => {
    project = realpathSync(mkdtempSync(join(tmpdir(), "velk-commands-e2e-")));
    mkdirSync(join(project, "Scripts"));
    mkdirSync(join(project, "YAML"));
    writeFileSync(join(project, "Scripts", "0002_Main.rb"), "puts 1\n");
    writeFileSync(join(project, "Scripts", "0001_Header.rb"), "# header only\n");
    writeFileSync(join(project, "YAML", "System.yaml"), "terms: {}\n");
    host = await startDevhost();
  });
  afterAll(async () => {
    await host?.stop();
    if (project) rmSync(project, { recursive: true, force: true });
  });

  it("lists, writes and reads project files", async () => {
    const scripts = await host.call("list_script_files", { projectPath: project });
    expect(scripts).toEqual({
      status: 200,
      body: [
        { filename: "0001_Header.rb", is_empty: true },
        { filename: "0002_Main.rb", is_empty: false },
      ],
    });

    const written = await host.call("write_project_file", {
      projectPath: project,
      relativePath: "YAML/Map001.yaml",
      content: "events: {}\n",
    });
    expect(written).toEqual({ status: 200, body: null });
    expect(await host.call("list_yaml_files", { projectPath: project })).toEqual({
      status: 200,
      body: ["Map001.yaml", "System.yaml"],
    });
    expect(await host.call("read_project_file", { projectPath: project, relativePath: "YAML/Map001.yaml" })).toEqual({
      status: 200,
      body: "events: {}\n",
    });
  });

  it("answers the sync status with its fields in order", async () => {
    const sync = await host.call("check_project_sync", { projectPath: project });
    expect(sync.status).toBe(200);
    expect(Object.keys(sync.body as object)).toEqual([
      "has_yaml",
      "has_data",
      "rvdata_newer",
      "newest_data_file",
      "newest_data_time",
      "newest_yaml_time",
      "engine_type",
    ]);
    expect(sync.body).toMatchObject({ has_yaml: true, has_data: false, engine_type: "vxace" });

    expect(await host.call("dismiss_project_sync", { projectPath: project })).toEqual({ status: 200, body: null });
    const record = readFileSync(join(project, ".velk-sync.json"), "utf8");
    expect(record).toMatch(/^\{\n {2}"last_packed_at": null,\n {2}"last_unpacked_at": \d+\n\}$/);
  });

  it("reports bad arguments and paths as error texts", async () => {
    expect(await host.call("read_project_file", { projectPath: project })).toEqual({
      status: 400,
      body:
        "invalid args `relativePath` for command `read_project_file`: " +
        "command read_project_file missing required key relativePath",
    });
    expect(await host.call("list_script_files", { projectPath: 5 })).toEqual({
      status: 400,
      body: "invalid args `projectPath` for command `list_script_files`: invalid type: integer `5`, expected a string",
    });
    expect(
      await host.call("write_project_file", { projectPath: project, relativePath: "../escape.txt", content: "x" }),
    ).toEqual({ status: 400, body: "Refusing a path outside the project folder: ../escape.txt" });
    expect(existsSync(join(project, "..", "escape.txt"))).toBe(false);
    expect(await host.call("run_rvpacker", { action: "Unpack", projectPath: project, database: null })).toEqual({
      status: 400,
      body: "Unknown action: Unpack",
    });
    expect(await host.call("get_default_project_path", { projectPath: 1 })).toEqual({ status: 200, body: null });
  });

  it("runs nothing without the invoke key", async () => {
    const args = { projectPath: project, relativePath: "YAML/Refused.yaml", content: "x" };
    expect((await host.call("write_project_file", args, null)).status).toBe(403);
    expect((await host.call("write_project_file", args, "not-the-key-not-the-k")).status).toBe(403);
    expect(existsSync(join(project, "YAML", "Refused.yaml"))).toBe(false);
  });

  it("opens the project folder through the desktop", async () => {
    expect(await host.call("open_project_folder", { projectPath: project })).toEqual({ status: 200, body: null });
    await host.waitForOutput((line) => line === `open_path ${project}`);
  });
});
