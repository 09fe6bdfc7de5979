import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { openPage, pageScripts, startDevhost, type Devhost } from "./harness";

// What the channel and dialog scripts give the page.
type HostWindow = {
  __VELK_IPC__: {
    os: string;
    invoke(cmd: string, args?: object): Promise<unknown>;
    lendChannel?(worker: Worker): void;
  };
  confirm(text: string): Promise<boolean>;
};

describe("velk-devhost", () => {
  let host: Devhost;
  beforeAll(async () => {
    host = await startDevhost({ confirm: true, pickFolder: "/tmp/velk-picked" });
  });
  afterAll(async () => {
    await host?.stop();
  });

  it("runs nothing for a request without the right key or from another origin", async () => {
    const args = { url: "https://example.com/refused" };
    const refused = [
      await host.call("plugin:opener|open_url", args, "wrong-key-wrong-key-"),
      await host.call("plugin:opener|open_url", args, null),
      await host.call("plugin:opener|open_url", args, host.key, { Origin: "http://evil.example" }),
    ];
    expect(refused.map((r) => r.status)).toEqual([403, 403, 403]);
    const admitted = await host.call("plugin:opener|open_url", { url: "https://example.com/admitted" });
    expect(admitted).toEqual({ status: 200, body: null });
    await host.waitForOutput((l) => l === "open_url https://example.com/admitted");
    expect(host.output().filter((l) => l.includes("refused"))).toEqual([]);
  });

  it("answers commands with JSON values and error texts", async () => {
    expect(await host.call("plugin:app|version")).toEqual({ status: 200, body: "1.0.11" });
    expect(await host.call("no_such_command")).toEqual({ status: 400, body: "Command no_such_command not found" });
    expect(await host.call("plugin:window|set_size")).toEqual({
      status: 400,
      body: "Command plugin:window|set_size not allowed by ACL",
    });
    expect((await host.call("plugin:app|version", "{not json")).status).toBe(400);
    expect(await host.call("plugin:dialog|open", { options: { directory: true, multiple: false } })).toEqual({
      status: 200,
      body: "/tmp/velk-picked",
    });
  });

  it("serves the built page with the same look-up as the window", async () => {
    const index = await fetch(`${host.url}/`);
    expect(index.status).toBe(200);
    expect(index.headers.get("content-type")).toBe("text/html");
    expect(index.headers.get("access-control-allow-origin")).toBe(host.url);
    const html = await index.text();
    const settings = await fetch(`${host.url}/settings`);
    expect(await settings.text()).toBe(html);

    const script = /src="\.?(\/assets\/[^"]+\.js)"/.exec(html)?.[1];
    expect(script).toBeDefined();
    const main = await fetch(`${host.url}${script}?v=1`);
    expect(main.status).toBe(200);
    expect(main.headers.get("content-type")).toBe("text/javascript");

    const scripts = await (await fetch(`${host.url}/__velk/page-scripts.js`)).text();
    expect(scripts).not.toContain(host.key);
  });

  it("gives the page's scripts, which hold the key, only to a client that has the key", async () => {
    const refused = await fetch(`${host.url}/__velk/page-scripts.js`, { headers: { "Velk-Invoke-Key": "wrong" } });
    expect(refused.status).toBe(403);
    expect(await refused.text()).not.toContain(host.key);
    await expect(pageScripts({ ...host, key: "a$&b$$c$'d" })).rejects.toThrow("403");
    // The key goes in as a value of the channel's JSON argument, not into the script's text.
    expect(await pageScripts(host)).toContain(`"key":${JSON.stringify(host.key)}`);
  });

  it("gives the page its channel, dialog and opener scripts", async () => {
    const page = await openPage(host);
    try {
      expect(
        await page.evaluate(() => (window as unknown as HostWindow).__VELK_IPC__.invoke("plugin:app|version")),
      ).toBe("1.0.11");
      expect(await page.evaluate(() => (window as unknown as HostWindow).__VELK_IPC__.os)).toBe("linux");
      const rejection = await page.evaluate(() =>
        (window as unknown as HostWindow).__VELK_IPC__.invoke("no_such_command", {}).then(
          () => "resolved",
          (e: unknown) => e,
        ),
      );
      expect(rejection).toBe("Command no_such_command not found");
      expect(await page.evaluate(() => (window as unknown as HostWindow).confirm("Go on?"))).toBe(true);
      await host.waitForOutput((l) => l === "message Go on?");

      // Links: only new-window links (or Control/Shift clicks) with the four schemes go out.
      await page.evaluate(() => {
        const add = (id: string, href: string, target?: string, prevent = false) => {
          const a = document.createElement("a");
          a.id = id;
          a.href = href;
          a.textContent = id;
          if (target) a.target = target;
          if (prevent) a.addEventListener("click", (e) => e.preventDefault());
          document.body.appendChild(a);
        };
        add("blank", "https://example.com/blank", "_blank");
        add("handled", "https://example.com/handled", "_blank", true);
        add("plain", "https://example.com/plain");
        add("meta", "https://example.com/meta", "_blank");
        add("relative", "#section", "_blank");
        add("mail", "mailto:me@example.com");
      });
      await page.click("#blank");
      await page.click("#handled");
      await page.click("#plain", { modifiers: ["Control"] });
      await page.click("#meta", { modifiers: ["Meta"] });
      await page.click("#relative");
      await page.click("#mail", { modifiers: ["Shift"] });
      await host.waitForOutput((l) => l === "open_url mailto:me@example.com");
      const opened = host
        .output()
        .filter((l) => l.startsWith("open_url https://example.com/") && !l.endsWith("admitted"));
      expect(opened).toEqual(["open_url https://example.com/blank", "open_url https://example.com/plain"]);
    } finally {
      await page.close();
    }
  });

  it("carries large answers deflated, and the page reads them as they were", async () => {
    const project = mkdtempSync(join(tmpdir(), "velk-deflate-"));
    const page = await openPage(host);
    try {
      mkdirSync(join(project, "YAML"));
      const line = "- name: Città «ß» 東京 🗺\n";
      const texts: Record<string, string> = {
        "Empty.yaml": "",
        "Small.yaml": line,
        "Large.yaml": line.repeat(20_000),
      };
      for (const [name, text] of Object.entries(texts)) writeFileSync(join(project, "YAML", name), text);
      const raw = await fetch(`${host.url}/ipc/read_project_file`, {
        method: "POST",
        headers: { "Velk-Invoke-Key": host.key, "Velk-Accept-Encoding": "deflate" },
        body: JSON.stringify({ projectPath: project, relativePath: "YAML/Large.yaml" }),
      });
      expect(raw.headers.get("content-type")).toBe("application/x-velk-deflate");
      expect((await raw.arrayBuffer()).byteLength).toBeLessThan(texts["Large.yaml"].length / 10);

      const read = await page.evaluate(
        ({ project, names }) =>
          Promise.all(
            names.map((name) =>
              (window as unknown as HostWindow).__VELK_IPC__.invoke("read_project_file", {
                projectPath: project,
                relativePath: `YAML/${name}`,
              }),
            ),
          ),
        { project, names: Object.keys(texts) },
      );
      expect(read).toEqual(Object.values(texts));
      // A refusal repeats the url: a large error text, which still rejects with that text.
      const url = `ftp://${"ünïcode/".repeat(20_000)}`;
      const refused = await page.evaluate(
        (url) =>
          (window as unknown as HostWindow).__VELK_IPC__.invoke("plugin:opener|open_url", { url }).then(
            () => "resolved",
            (e: unknown) => e,
          ),
        url,
      );
      expect(refused).toBe(`Not allowed to open url ${url}`);
    } finally {
      await page.close();
      rmSync(project, { recursive: true, force: true });
    }
  });
  /**
   * Runs `body` (the text of an async function of the lent channel `c`) in a worker started from a
   * Blob address, after the page lends it the channel, and answers what it posts back.
   */
  function inLentWorker(page: Awaited<ReturnType<typeof openPage>>, body: string): Promise<unknown> {
    return page.evaluate((body) => {
      const source = `onmessage = async ({ data: { velkChannel: c } }) => postMessage(await (async () => {${body}})());`;
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: "text/javascript" })));
      const answer = new Promise((resolve) => (worker.onmessage = (event) => resolve(event.data)));
      (window as unknown as HostWindow).__VELK_IPC__.lendChannel!(worker);
      return answer;
    }, body);
  }

  it("lends its channel to a worker started from a Blob address, which reads a file through it", async () => {
    const project = mkdtempSync(join(tmpdir(), "velk-lent-"));
    const page = await openPage(host);
    try {
      mkdirSync(join(project, "YAML"));
      writeFileSync(join(project, "YAML", "Note.yaml"), "text: ünï\n");
      // The worker calls the command with what the channel carries, as the page's readers do.
      const read = await inLentWorker(
        page,
        `const r = await fetch(c.endpoint + "read_project_file", { method: "POST", headers: c.headers,
          body: JSON.stringify({ projectPath: ${JSON.stringify(project)}, relativePath: "YAML/Note.yaml" }) });
        return [c.endpoint, r.status, r.headers.get("Content-Type"), await r.text()];`,
      );
      // The channel asks for text answers raw.
      expect(read).toEqual([`${host.url}/ipc/`, 200, "application/x-velk-text", "text: ünï\n"]);
    } finally {
      await page.close();
      rmSync(project, { recursive: true, force: true });
    }
  });
  it("writes a large text that a worker sends raw after the other arguments, byte for byte", async () => {
    const project = mkdtempSync(join(tmpdir(), "velk-lent-"));
    const page = await openPage(host);
    try {
      mkdirSync(join(project, "YAML"));
      const text = 'name: "Città \\"东京\\"" # \\ 🗺\n  - ~\r\n'.repeat(4000);
      const status = await inLentWorker(
        page,
        `const head = JSON.stringify({ projectPath: ${JSON.stringify(project)}, relativePath: "YAML/Big.yaml" });
        const r = await fetch(c.endpoint + "write_project_file", { method: "POST",
          headers: { ...c.headers, [c.textHeader]: "content" }, body: new Blob([head, "\\n", ${JSON.stringify(text)}]) });
        return [r.status, await r.text()];`,
      );
      expect(status).toEqual([200, "null"]);
      expect(readFileSync(join(project, "YAML", "Big.yaml"), "utf8")).toBe(text);
    } finally {
      await page.close();
      rmSync(project, { recursive: true, force: true });
    }
  });
});

describe("velk-devhost answering no", () => {
  it("resolves a question to false and cancels the folder picker", async () => {
    const host = await startDevhost({ confirm: false });
    try {
      expect(await host.call("plugin:dialog|open", { options: { directory: true } })).toEqual({
        status: 200,
        body: null,
      });
      const page = await openPage(host);
      expect(await page.evaluate(() => (window as unknown as HostWindow).confirm("Delete?"))).toBe(false);
    } finally {
      await host.stop();
    }
  });
});
