import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, realpathSync, rmSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { repoRoot, startDevhost, type Devhost } from "./harness";

interface Sent {
  /** Resolves once the whole request has been handed to the connection. */
  sent: Promise<void>;
  answer: Promise<{ status: number; body: unknown }>;
}

// A command request that tells when its body has gone out, so that the next one can follow it.
function send(host: Devhost, command: string, args: unknown): Sent {
  let sent!: () => void;
  const whenSent = new Promise<void>((resolve) => (sent = resolve));
  const answer = new Promise<{ status: number; body: unknown }>((resolve, reject) => {
    const body = Buffer.from(JSON.stringify(args));
    const call = request(
      `${host.url}/ipc/${command}`,
      {
        method: "POST",
        // A connection of its own: the host closes each one after its answer.
        agent: false,
        headers: { "Velk-Invoke-Key": host.key, "Content-Type": "application/json", "Content-Length": body.length },
      },
      (response) => {
        let text = "";
        response.setEncoding("utf8");
        response.on("data", (chunk: string) => (text += chunk));
        response.on("end", () => resolve({ status: response.statusCode ?? 0, body: JSON.parse(text) }));
      },
    );
    call.on("error", reject);
    call.on("finish", sent);
    call.end(body);
  });
  return { sent: whenSent, answer };
}

const pause = (ms: number) => new Promise((r) => setTimeout(r, ms));

// The host answers its commands side by side while keeping the order rules, on a project whose
// pack takes the better part of a second.
describe("velk-devhost runs commands side by side", () => {
  let host: Devhost;
  let project: string;

  beforeAll(async () => {
    project = realpathSync(mkdtempSync(join(tmpdir(), "velk-order-")));
    execFileSync("ruby", [join(repoRoot, "bench/make_large_project.rb"), project, "11"]);
    host = await startDevhost();
    expect((await host.call("run_rvpacker", { action: "unpack", projectPath: project })).status).toBe(200);
  });
  afterAll(async () => {
    await host?.stop();
    if (project) rmSync(project, { recursive: true, force: true });
  });

  const pack = { action: "pack", projectPath: () => project };
  const busy = () => `A conversion of this project is already running: ${project}`;
  const notes = { relativePath: "YAML/Notes.yaml" };
  const cases: {
    what: string;
    first: [string, Record<string, unknown>];
    then: [string, Record<string, unknown>][];
    // What each call of `then` answers, and whether it answers before the first call.
    expected: () => { status: number; body: unknown; before: boolean }[];
    afterwards?: () => void;
  }[] = [
    {
      what: "a read and a quick call answer during a pack",
      first: ["run_rvpacker", pack],
      then: [
        ["read_project_file", { relativePath: "Game.rvproj2" }],
        ["get_default_project_path", {}],
      ],
      expected: () => [
        { status: 200, body: "bench\n", before: true },
        { status: 200, body: null, before: true },
      ],
    },
    {
      what: "a second conversion of the project is refused while the first runs",
      first: ["run_rvpacker", pack],
      then: [
        ["run_rvpacker", { action: "pack" }],
        ["run_rvpacker", { action: "unpack", projectPath: () => `${project}/YAML/..` }],
      ],
      expected: () => [
        { status: 400, body: busy(), before: true },
        { status: 400, body: busy(), before: true },
      ],
    },
    {
      what: "writes to one file keep their order, however long the first takes",
      first: ["write_project_file", { ...notes, content: "old\n".repeat(10 << 20) }],
      then: [["write_project_file", { ...notes, content: "new\n" }]],
      expected: () => [{ status: 200, body: null, before: false }],
      afterwards: () => expect(readFileSync(join(project, notes.relativePath), "utf8")).toBe("new\n"),
    },
  ];

  const args = (given: Record<string, unknown>) =>
    Object.fromEntries(
      Object.entries({ projectPath: () => project, ...given }).map(([k, v]) => [k, typeof v === "function" ? v() : v]),
    );

  it.each(cases)("$what", async ({ first, then, expected, afterwards }) => {
    const order: string[] = [];
    const leading = send(host, first[0], args(first[1]));
    const firstDone = leading.answer.then((answer) => {
      order.push("first");
      return answer;
    });
    await leading.sent;
    await pause(100); // the first call has arrived whole and is under way
    const answers = await Promise.all(
      then.map(([command, given], index) =>
        send(host, command, args(given)).answer.then((answer) => {
          order.push(`then ${index}`);
          return answer;
        }),
      ),
    );
    expect((await firstDone).status).toBe(200);
    expect(
      answers.map((answer, index) => ({ ...answer, before: order.indexOf(`then ${index}`) < order.indexOf("first") })),
    ).toEqual(expected());
    afterwards?.();
  });
});
