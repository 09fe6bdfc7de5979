import "../../foundation/page/i18n";
import { describe, expect, it } from "vitest";
import type { Document } from "yaml";
import {
  parseYamlDocument,
  parseYamlList,
  readYamlValues,
  stringifyYamlDocument,
  stringifyYamlMappingDocument,
} from "../../foundation/yaml";
import { findAssetUsages } from "../finders/assetFinder";
import { findCommandUsages } from "../finders/commandFinder";
import { mapFieldsOf } from "../indexing/mapFields";
import type { SearchResult } from "../results/searchResult";
import { taggedYaml } from "../testing/replaceProject";
import { cmd, describeAsCode, end, event, events, page as emptyPage, tinyIndex } from "../testing/tinyIndex";
import { replaceAssetInDocument } from "./assetInDocument";
import { replaceCommandInDocument } from "./commandInDocument";
import { COMMON_EVENT_SPANS, MAP_SPANS, commonEventsExcerpt, mapExcerpt } from "./fileExcerpt";
import { rememberReadEvents } from "./mapEvents";
import type { TargetOutcome } from "./targetOutcome";

function random(seed: number): () => number {
  let state = seed;
  return () => {
    state = (state * 1103515245 + 12345) & 0x7fffffff;
    return state / 0x7fffffff;
  };
}

const NAMES = ["Actor1", "Actor2", "Town", "actor_pic", "Castle"];

/**
 * A map in the data conversion's layout: plain events, wide events with their ghosts, template
 * copies.
 */
function randomMap(next: () => number): string {
  const pick = <T>(list: readonly T[]) => list[Math.floor(next() * list.length)];
  const line = () =>
    pick([
      () => cmd(101, [pick(NAMES), 0, 0, 2]),
      () => cmd(401, [`Line ${Math.floor(next() * 9)}`]),
      () => cmd(355, [pick(["a = 1", "b = 2"])]),
      () => cmd(241, [{ name: pick(NAMES), volume: 100, pitch: 100 }]),
      () => cmd(231, [1, pick(NAMES), 0, 0, 0, 0, 100, 100, 255, 0]),
      () => cmd(111, [0, 1, 0]),
    ])();
  const body = () => Array.from({ length: 1 + Math.floor(next() * 4) }, line);
  const condition = { switch1_valid: next() < 0.5, switch1_id: 1 };
  const page = (fields: Record<string, unknown>) =>
    emptyPage({ condition, graphic: { character_name: "", direction: 2, pattern: 0 }, ...fields });
  const list: Record<string, unknown>[] = [];
  for (let id = 1; id <= 6; id++) {
    const roll = next();
    if (roll < 0.2 && id < 6) {
      const lines = body();
      list.push(event(id, [page({ list: [cmd(108, ["@wide: 2,1"]), ...lines, end()] })], { name: `Gate${id}` }));
      id++;
      const copy = [cmd(108, [`@wide_ghost: master=${id - 1}, offset=1,0`]), ...lines, end()];
      list.push(event(id, [page({ list: copy })], { name: `Gate${id - 1}_ghost_1_0` }));
    } else if (roll < 0.3) {
      list.push(event(id, [page({ list: [cmd(108, ["@template: 1,1"]), ...body(), end()] })]));
    } else {
      const graphic = { character_name: pick(NAMES), direction: 2, pattern: 0 };
      list.push(event(id, [page({ graphic, list: [...body(), end()] }), page({ list: [...body(), end()] })]));
    }
  }
  // The conversion starts the document with its root's class.
  return (
    "--- " +
    taggedYaml(
      "vxace",
      {
        width: 20,
        height: 15,
        bgm: { name: pick(NAMES), volume: 100, pitch: 100 },
        parallax_name: pick(NAMES),
        events: events(...list),
        note: "",
      },
      "map",
    )
  );
}

type Apply = (doc: Document, result: SearchResult) => TargetOutcome;

const place = (result: SearchResult) => ({
  targetType: result.targetType,
  eventId: result.ghostEventId ?? result.eventId,
  pageIndex: result.pageIndex,
  lineIndex: result.lineIndex,
  commandCode: result.commandCode,
});

function applyAll(
  text: string,
  targets: SearchResult[],
  apply: Apply,
  ready?: (doc: Document) => void,
): { outcomes: TargetOutcome[]; written?: string } {
  const { doc, plain } = parseYamlDocument(text);
  rememberReadEvents(doc, plain);
  ready?.(doc);
  const outcomes = targets.map((target) => apply(doc, target));
  const changed = outcomes.some((outcome) => outcome.kind === "changed");
  return { outcomes, written: changed ? stringifyYamlMappingDocument(doc) : undefined };
}

describe("a map changed through an excerpt", () => {
  // Over random maps, random hits of the finders and random replacements: the file spliced from
  // the changed excerpt is the file the whole document writes, with the same outcome per target.
  it("comes out as the whole document does", () => {
    let compared = 0;
    for (let seed = 1; seed <= 60; seed++) {
      const next = random(seed);
      const text = randomMap(next);
      const read = readYamlValues(text, { spans: MAP_SPANS })!;
      const index = tinyIndex("vxace", { maps: [{ id: 1, ...(read.value as object) }] });
      let hits: SearchResult[];
      let apply: Apply;
      if (next() < 0.5) {
        const code = [101, 401, 355, 241, 231][Math.floor(next() * 5)];
        const replacement = { code: next() < 0.5 ? code : 108, parameters: ["Zed", 1] };
        hits = findCommandUsages(index, code, null, describeAsCode);
        apply = (doc, hit) => replaceCommandInDocument(doc, place(hit), replacement, { engineType: "vxace" });
      } else {
        const query = NAMES[Math.floor(next() * NAMES.length)];
        hits = findAssetUsages(index, query);
        apply = (doc, hit) =>
          replaceAssetInDocument(doc, { ...place(hit), assetTarget: hit.assetTarget! }, "Zed", query, false, {
            engineType: "vxace",
          });
      }
      const targets = hits.filter(() => next() < 0.6);
      const whole = applyAll(text, targets, apply);
      const excerpt = mapExcerpt(text, read.spans!, mapFieldsOf(read.value), targets);
      if (!excerpt) {
        expect(whole.written, `seed ${seed}`).toBeUndefined();
        continue;
      }
      const part = applyAll(excerpt.text, targets, apply, excerpt.ready);
      expect(part.outcomes, `seed ${seed}`).toEqual(whole.outcomes);
      expect(part.written && excerpt.splice(part.written), `seed ${seed}`).toBe(whole.written);
      if (whole.written === undefined) continue;
      compared++;
      // What the index keeps of the new file, told from the excerpt, is what reading the file gives.
      const content = excerpt.spliced(part.written!)?.content;
      expect(content, `seed ${seed}`).toEqual(mapFieldsOf(readYamlValues(whole.written)!.value));
    }
    // Most rounds change something, so that files are compared and not only outcomes.
    expect(compared).toBeGreaterThan(30);
  }, 30_000);

  it("of the common events comes out as the whole document does", () => {
    let compared = 0;
    for (let seed = 1; seed <= 40; seed++) {
      const next = random(seed);
      const lines = () =>
        Array.from({ length: 1 + Math.floor(next() * 5) }, () =>
          next() < 0.5 ? cmd(355, [`x = ${Math.floor(next() * 3)}`]) : cmd(401, ["Hello"]),
        );
      const items = Array.from({ length: 1 + Math.floor(next() * 6) }, (_, i) => ({
        id: next() < 0.1 ? 1 : i + 1,
        name: `CE ${i + 1}`,
        trigger: 0,
        switch_id: 1,
        list: [...lines(), end()],
      }));
      const text = "---\n" + taggedYaml("vxace", [null, ...items], "commonEvent[]");
      const read = readYamlValues(text, { spans: COMMON_EVENT_SPANS })!;
      const index = tinyIndex("vxace", { commonEvents: read.value as unknown[] });
      const code = next() < 0.5 ? 355 : 401;
      const targets = findCommandUsages(index, code, null, describeAsCode).filter(() => next() < 0.6);
      const replacement = { code: next() < 0.5 ? code : 108, parameters: ["Zed"] };
      const run = (source: string, ready?: (doc: Document) => void) => {
        const { doc } = parseYamlList(source);
        ready?.(doc);
        const outcomes = targets.map((hit) =>
          replaceCommandInDocument(doc, { ...place(hit), commonEventId: hit.commonEventId }, replacement, {
            engineType: "vxace",
          }),
        );
        const changed = outcomes.some((outcome) => outcome.kind === "changed");
        return { outcomes, written: changed ? stringifyYamlDocument(doc, 0) : undefined };
      };
      const whole = run(text);
      const excerpt = commonEventsExcerpt(text, read.spans!, read.value as unknown[], targets);
      if (!excerpt) {
        expect(whole.written, `seed ${seed}`).toBeUndefined();
        continue;
      }
      const part = run(excerpt.text, excerpt.ready);
      expect(part.outcomes, `seed ${seed}`).toEqual(whole.outcomes);
      expect(part.written && excerpt.splice(part.written), `seed ${seed}`).toBe(whole.written);
      if (whole.written === undefined) continue;
      compared++;
      const content = excerpt.spliced(part.written!)?.content;
      expect(content, `seed ${seed}`).toEqual(readYamlValues(whole.written)!.value);
    }
    expect(compared).toBeGreaterThan(15);
  });

  it("is not spliced when the written excerpt no longer lines up with the file", () => {
    const text = randomMap(random(3));
    const read = readYamlValues(text, { spans: MAP_SPANS })!;
    const fields = mapFieldsOf(read.value);
    const target: SearchResult = {
      id: "x",
      targetType: "map",
      mapFile: "Map001.yaml",
      eventId: 1,
      pageIndex: 0,
      lineIndex: 0,
      matchType: "command",
      description: "",
    };
    const excerpt = mapExcerpt(text, read.spans!, fields, [target])!;
    expect(excerpt.text.length).toBeLessThan(text.length / 4);
    expect(excerpt.splice(excerpt.text)).toBe(text);
    // Another key, an event gone, a text put before the document, a placeholder filled in.
    expect(excerpt.splice(excerpt.text.replace("events:", "evens:"))).toBeUndefined();
    expect(excerpt.splice(excerpt.text.replace(/\n {2}1:/, "\n  9:"))).toBeUndefined();
    expect(excerpt.splice("# note\n" + excerpt.text)).toBeUndefined();
    expect(excerpt.splice(excerpt.text.replace("- ~", "- 7"))).toBeUndefined();
  });
});
