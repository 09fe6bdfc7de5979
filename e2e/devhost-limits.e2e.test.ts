import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { connect, type Socket } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { startDevhost, type Devhost } from "./harness";

interface Connection {
  socket: Socket;
  closed(): boolean;
  /** Everything the host sent, once it closed the connection or the wait ended. */
  received(timeoutMs?: number): Promise<string>;
}

// A raw connection to the test host, for what a browser would never send.
function open(host: Devhost): Promise<Connection> {
  const { port } = new URL(host.url);
  return new Promise((resolve, reject) => {
    let text = "";
    let closed = false;
    const socket = connect(Number(port), "127.0.0.1", () => resolve({ socket, closed: () => closed, received }));
    socket.on("data", (chunk) => (text += chunk.toString()));
    socket.on("error", reject);
    socket.on("close", () => (closed = true));
    const received = async (timeoutMs = 10000) => {
      const end = Date.now() + timeoutMs;
      while (!closed && Date.now() < end) await new Promise((r) => setTimeout(r, 20));
      return closed ? text : text + "<still open>";
    };
  });
}

async function send(host: Devhost, head: string): Promise<string> {
  const connection = await open(host);
  connection.socket.write(head);
  return connection.received();
}

describe("velk-devhost under load", () => {
  let host: Devhost | undefined;
  afterEach(async () => {
    await host?.stop();
    host = undefined;
  });

  it("refuses from the headers alone, without waiting for a body it would refuse", async () => {
    host = await startDevhost();
    const request = (key: string, length: string) =>
      `POST /ipc/write_project_file HTTP/1.1\r\nHost: 127.0.0.1\r\nVelk-Invoke-Key: ${key}\r\n${length}\r\n\r\n`;
    const wrongKey = await send(host, request("wrong-key-wrong-key-", "Content-Length: 2000000000"));
    expect(wrongKey).toMatch(/^HTTP\/1\.1 403 .*invalid invoke key$/s);
    const tooLarge = await send(host, request(host.key, "Content-Length: 2000000000"));
    expect(tooLarge).toMatch(/^HTTP\/1\.1 413 .*command request too large$/s);
    const unsized = await send(host, request(host.key, "Transfer-Encoding: chunked"));
    expect(unsized).toMatch(/^HTTP\/1\.1 411 /);
    expect(await host.call("get_default_project_path")).toEqual({ status: 200, body: null });
  });

  it("turns away connections past its descriptor limit and serves again once they close", async () => {
    host = await startDevhost({ maxOpenFiles: 64 });
    // Past its 64 descriptors the host takes each further connection only to close it.
    const live: Connection[] = [];
    const turnedAway = () => live.some((c) => c.closed());
    for (let i = 0; i < 300 && !turnedAway(); i++) live.push(await open(host));
    const deadline = Date.now() + 10000;
    while (!turnedAway() && Date.now() < deadline) await new Promise((r) => setTimeout(r, 50));
    expect(turnedAway()).toBe(true);
    // While the idle ones stay, every further connection is turned away at once, a call too:
    // none is left waiting.
    const further = await Promise.all(Array.from({ length: 3 }, () => open(host!)));
    for (const connection of further) expect(await connection.received(3000)).toBe("");
    const refusedCall = await Promise.race([
      host.call("get_default_project_path").then(
        () => "answered",
        () => "refused",
      ),
      new Promise((r) => setTimeout(() => r("left waiting"), 3000)),
    ]);
    expect(refusedCall).toBe("refused");
    live.forEach((c) => c.socket.destroy());
    await new Promise((r) => setTimeout(r, 500));
    expect(await host.call("get_default_project_path")).toEqual({ status: 200, body: null });
  });

  it("closes a connection whose request head does not come whole in time, however it trickles", async () => {
    host = await startDevhost({ idleSeconds: 1 });
    const connection = await open(host);
    connection.socket.write("POST /ipc/get_default_project_path HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    const trickle = setInterval(() => connection.socket.write("X-Slow: 1\r\n"), 200);
    try {
      expect(await connection.received(4000)).toBe("");
    } finally {
      clearInterval(trickle);
    }
    expect(await host.call("get_default_project_path")).toEqual({ status: 200, body: null });
  });

  it("closes a connection that stays idle", async () => {
    host = await startDevhost({ idleSeconds: 1 });
    const connection = await open(host);
    expect(await connection.received()).toBe("");
    expect(await host.call("get_default_project_path")).toEqual({ status: 200, body: null });
  });

  it("answers a read whose answer does not fit in its memory with an error, and serves on", async () => {
    host = await startDevhost();
    const project = mkdtempSync(join(tmpdir(), "velk-memory-"));
    try {
      mkdirSync(join(project, "YAML"));
      // 60 MiB of text that the answer writes as six bytes a character ("\u0001").
      writeFileSync(join(project, "YAML/Controls.yaml"), "\x01".repeat(60 << 20));
      // Every worker has done some work (and holds its memory arena) before the size is taken.
      const list = () => host!.call("list_yaml_files", { projectPath: project });
      await Promise.all(Array.from({ length: 16 }, list));
      const size = Number(/VmSize:\s+(\d+)/.exec(readFileSync(`/proc/${host.pid}/status`, "utf8"))![1]);
      // Room for the text twice over, not for its answer.
      execFileSync("prlimit", [`--pid=${host.pid}`, `--as=${(size + (300 << 10)) << 10}`]);
      const answer = await host.call("read_project_file", { projectPath: project, relativePath: "YAML/Controls.yaml" });
      expect(answer).toEqual({ status: 400, body: "Failed to send the answer: not enough memory" });
      expect(await host.call("get_default_project_path")).toEqual({ status: 200, body: null });
    } finally {
      rmSync(project, { recursive: true, force: true });
    }
  });
});
