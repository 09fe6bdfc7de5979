import { describe, expect, it } from "vitest";
import { fillPlaceholders } from "./catalogueText";

describe("filling a template's placeholders", () => {
  it.each<[string, Record<string, string | number>, string]>([
    ["Wait", { frames: 3 }, "Wait"],
    ["Wait {{frames}} frames", { frames: 3 }, "Wait 3 frames"],
    ["{{a}}{{b}}", { a: "x", b: "y" }, "xy"],
    ["{{ a }} and {{a}}", { a: 1 }, "1 and 1"],
    ["{{missing}} stays", {}, "{{missing}} stays"],
    ["{{ missing }} stays", { other: 1 }, "{{ missing }} stays"],
    ["{{a}}", { a: "$& and {{b}}", b: "no" }, "$& and {{b}}"],
    ["{{not closed", { not: 1 }, "{{not closed"],
    ["{{toString}}", {}, "{{toString}}"],
  ])("%j with %j", (template, values, expected) => {
    // Twice: the second time from the template as first read.
    expect(fillPlaceholders(template, values)).toBe(expected);
    expect(fillPlaceholders(template, values)).toBe(expected);
  });
});
