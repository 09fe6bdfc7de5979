import { createHash } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { startPagePolicy, withStartPagePolicy } from "./startPagePolicy.mjs";

const sha256 = (text: string) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;

describe("the start page's policy", () => {
  const page = [
    "<!doctype html><html><head>",
    '<meta charset="UTF-8" />',
    "<title>t</title>",
    "<script>\n  var a = 'é';\n</script>",
    '<script type="module" crossorigin src="./assets/index.js"></script>',
    "</head><body><script>b()</script></body></html>",
  ].join("\n");

  it("allows exactly the page's inline scripts by hash, and comes before every script", async () => {
    const built = await withStartPagePolicy(page);
    const policy = /<meta http-equiv="Content-Security-Policy" content="([^"]*)" \/>/.exec(built);
    expect(policy).not.toBeNull();
    expect(built.indexOf(policy![0])).toBeLessThan(built.indexOf("<script"));
    const directives = Object.fromEntries(
      policy![1].split("; ").map((directive) => [directive.split(" ")[0], directive.split(" ").slice(1)]),
    );
    expect(directives["script-src"]).toEqual(["'self'", sha256("\n  var a = 'é';\n"), sha256("b()")]);
    expect(directives["default-src"]).toEqual(["'none'"]);
    expect(directives["connect-src"]).toEqual(["'self'", "velk-ipc://localhost"]);
    // Nothing may come from another origin.
    expect(policy![1]).not.toMatch(/https?:|\*/);
  });

  it("refuses a page it cannot place the policy in", async () => {
    await expect(withStartPagePolicy("<html><head><script>x()</script></head></html>")).rejects.toThrow();
  });

  // The window test checks the policy in the window's engine with a page of its own.
  it("is the one the window test page carries", async () => {
    const fixture = readFileSync(join(__dirname, "../../e2e/window-fixture/index.html"), "utf8");
    const carried = /http-equiv="Content-Security-Policy"\s+content="([^"]*)"/.exec(fixture);
    expect(carried?.[1]).toBe(await startPagePolicy([]));
  });
});
