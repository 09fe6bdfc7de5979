// The page's YAML library writes the tricky strings (hex lines in argv[3]) in four styles, split by NULs.
import fs from "node:fs";
import { createRequire } from "node:module";

const YAML = createRequire(import.meta.url)(process.argv[2]);
const strings = fs
  .readFileSync(process.argv[3], "utf8")
  .split("\n")
  .slice(0, -1)
  .map((h) => Buffer.from(h, "hex").toString("utf8"));
const byKey = new YAML.Document(new Map(strings.map((s) => [s, s])));
const tagged = new YAML.Document({ list: strings, n: [1, -2, 1.5, true, null] });
tagged.contents.tag = "!ruby/object:RPG::Thing";
const parts = [YAML.stringify(strings), YAML.stringify(strings, { lineWidth: 0 }), byKey.toString(), tagged.toString()];
process.stdout.write(parts.join("\u0000"));
