// The page's YAML library reads back a document the host wrote (argv[3]) and prints what it saw as JSON.
import fs from "node:fs";
import { createRequire } from "node:module";

const YAML = createRequire(import.meta.url)(process.argv[2]);
const doc = YAML.parseDocument(fs.readFileSync(process.argv[3], "utf8"));
if (doc.errors.length) {
  process.stdout.write("errors: " + doc.errors.map((e) => e.message).join("; "));
  process.exit(0);
}
const text = (v) => (typeof v === "string" ? Buffer.from(v, "utf8").toString("hex") : typeof v + ":" + String(v));
const root = doc.contents;
const pairs = root.get("by_key", true).items;
const data = doc.toJS();
process.stdout.write(
  JSON.stringify({
    strings: root.get("strings", true).items.map((n) => text(n.value)),
    keys: pairs.map((p) => text(p.key.value)),
    values: pairs.map((p) => text(p.value.value)),
    numbers: data.numbers.map((n) => (Object.is(n, -0) ? "-0" : String(n))),
    table: data.table.data,
    command: data.events["1"].pages[0].list[0].p,
    weather: data.weather,
  }),
);
