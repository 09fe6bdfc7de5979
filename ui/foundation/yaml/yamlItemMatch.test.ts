import { describe, expect, it } from "vitest";
import { parseDocument } from "yaml";
import { matchItems } from "./yamlItemMatch";
import { newNode } from "./yamlMerge";

describe("matching list items", () => {
  // The rule written plainly: the first unused equal item, then the first unused one with the
  // same code, then the unused one at the same place.
  function reference(old: unknown[], list: unknown[]): string[] {
    const key = (v: unknown) => JSON.stringify(v);
    const oldPlain = old.map((node) => (node as { toJSON: () => unknown }).toJSON());
    const used = old.map(() => false);
    const out: string[] = list.map(() => "new");
    list.forEach((value, j) => {
      const i = oldPlain.findIndex((o, n) => !used[n] && key(o) === key(value));
      if (i >= 0) [used[i], out[j]] = [true, `kept ${i}`];
      else if (oldPlain.some((o) => key(o) === key(value)))
        out[j] = `copy ${oldPlain.findIndex((o) => key(o) === key(value))}`;
    });
    list.forEach((value, j) => {
      const code = (value as { c?: unknown }).c;
      if (out[j] !== "new" || code === undefined) return;
      const i = oldPlain.findIndex((o, n) => !used[n] && (o as { c?: unknown }).c === code);
      if (i >= 0) [used[i], out[j]] = [true, `kept ${i}`];
    });
    list.forEach((_value, j) => {
      if (out[j] === "new" && j < old.length && !used[j]) [used[j], out[j]] = [true, `kept ${j}`];
    });
    return out;
  }

  // Short lists take the quick paths, long ones (with many changes) the look-up tables.
  it.each([
    ["short lists", 12, 3, 300],
    ["long lists", 150, 80, 40],
  ])("follows the rule on %s full of repeats, after any edit", (_name, length, edits, runs) => {
    let seed = 11;
    const random = (n: number) => (seed = (seed * 1103515245 + 12345) & 0x7fffffff) % n;
    const item = () => (random(3) === 0 ? `t${random(3)}` : { c: random(3), p: [random(2)] });
    for (let run = 0; run < runs; run++) {
      const plain = Array.from({ length: 1 + random(length) }, item);
      const list = plain.slice();
      for (let e = random(edits); e >= 0; e--) {
        const at = random(list.length + 1);
        const kind = random(4);
        if (kind === 0) list.splice(at, 0, item());
        else if (kind === 1) list.splice(at, 1);
        else if (kind === 2 && list.length > 1) list.splice(random(list.length), 0, ...list.splice(at, 1));
        else list[at % list.length] = item();
      }
      const doc = parseDocument("x: 1\n");
      const old = (newNode(doc, plain) as unknown as { items: unknown[] }).items;
      const { how, index } = matchItems(old, list);
      const got = list.map((_v, j) => (how[j] === 0 ? "new" : how[j] === 2 ? `copy ${index[j]}` : `kept ${index[j]}`));
      expect(got, JSON.stringify({ plain, list })).toEqual(reference(old, list));
    }
  });
});
