// The start page's inline script, run against the test document.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { beforeEach, describe, expect, it } from "vitest";

const html = readFileSync(join(__dirname, "..", "index.html"), "utf8");
const inline = /<script>([\s\S]*?)<\/script>/.exec(html)![1];

function runStartScript() {
  new Function(inline)();
}

const root = document.documentElement;

beforeEach(() => {
  localStorage.clear();
  root.className = "";
  root.removeAttribute("data-primary-color");
});

describe("start page", () => {
  it.each([
    [null, null, true, "blue"],
    ["light", "green", false, "blue"],
    ["Light", "red", true, "red"],
  ])("theme %s and colour %s give dark=%s and %s", (theme, color, dark, attr) => {
    if (theme) localStorage.setItem("velk_theme", theme);
    if (color) localStorage.setItem("velk_primary_color", color);
    runStartScript();
    expect(root.classList.contains("dark")).toBe(dark);
    expect(root.getAttribute("data-primary-color")).toBe(attr);
  });

  it("turns off capitalisation and correction in text fields added later, keeping their own values", async () => {
    runStartScript();
    const plain = document.createElement("input");
    const words = document.createElement("textarea");
    words.setAttribute("autocapitalize", "words");
    const box = document.createElement("div");
    box.append(plain, words);
    document.body.append(box);
    await Promise.resolve();
    expect(plain.getAttribute("autocapitalize")).toBe("none");
    expect(plain.getAttribute("autocorrect")).toBe("off");
    expect(words.getAttribute("autocapitalize")).toBe("words");
    expect(words.getAttribute("autocorrect")).toBe("off");
    box.remove();
  });
});
