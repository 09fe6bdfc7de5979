// The page's own reading of a YAML text, with its tags or without, in the form the host's batch read
// answers (values/hostValues.ts): for the test stand-ins of that command and to check the host against.
import { isAlias, isMap, isScalar, isSeq, parseDocument, type Document, type Node } from "yaml";
import { customTagsOf } from "../yaml/yamlDocument";
import { plainOfTagged, type ValueEntry } from "../host/values/hostValues";

const STANDARD = "tag:yaml.org,2002:";

function keyName(key: unknown): string {
  const name = key === null ? "" : String(key);
  return name.startsWith("!") ? `!${name}` : name;
}

// As the host's reader: nesting and alias expansions bounded, an alias inside its own anchor refused.
const MOST_DEPTH = 256;
const MOST_ALIAS_NODES = 1 << 22;

class Tagger {
  private readonly open = new Set<Node>();
  // The library finds an alias's anchor by a walk over the whole document.
  private readonly targets = new Map<Node, Node | undefined>();
  private aliasNodes = 0;
  private inAlias = 0;
  aliased = false;

  constructor(private readonly doc: Document) {}

  value(node: Node, depth: number): unknown {
    if (depth > MOST_DEPTH) throw new Error(`nesting deeper than ${MOST_DEPTH} levels`);
    if (isAlias(node)) {
      if (!this.targets.has(node)) this.targets.set(node, node.resolve(this.doc) as Node | undefined);
      const target = this.targets.get(node);
      if (!target || this.open.has(target)) throw new Error(`unknown alias *${node.source}`);
      this.aliased = true;
      this.inAlias++;
      try {
        return this.value(target, depth);
      } finally {
        this.inAlias--;
      }
    }
    if (this.inAlias > 0 && ++this.aliasNodes > MOST_ALIAS_NODES)
      throw new Error("aliases expand beyond the size limit");
    const tag = node.tag && !node.tag.startsWith(STANDARD) ? node.tag : undefined;
    if (isScalar(node)) {
      const value = typeof node.value === "number" && Number.isNaN(node.value) ? NAN : node.value;
      return tag === undefined ? value : { "!": tag, "!inner": value };
    }
    this.open.add(node);
    try {
      return this.collection(node, tag, depth);
    } finally {
      this.open.delete(node);
    }
  }

  private collection(node: Node, tag: string | undefined, depth: number): unknown {
    if (isSeq(node)) {
      const items = node.items.map((item) => this.value(item as Node, depth + 1));
      return tag === undefined ? items : { "!": tag, "!inner": items };
    }
    if (!isMap(node)) throw new Error("not a node");
    const out: Record<string, unknown> = tag === undefined ? {} : { "!": tag };
    for (const pair of node.items) {
      const key = isScalar(pair.key) ? pair.key.value : pair.key;
      if (typeof key === "object" && key !== null) throw new Error("a mapping key is a collection");
      const name = keyName(key);
      if (Object.hasOwn(out, name)) throw new Error("two keys of a mapping have the same name");
      const value = pair.value === null ? null : this.value(pair.value as Node, depth + 1);
      Object.defineProperty(out, name, { value, writable: true, enumerable: true, configurable: true });
    }
    return out;
  }
}

const NAN = { "!": "!!float", "!inner": ".nan" };

/** The file's answer as the host gives it, read by the page's YAML library. */
export function taggedEntryOf(text: string, leaveOut: readonly string[] = []): ValueEntry {
  const doc = parseDocument(text, { customTags: customTagsOf(text) });
  if (doc.errors.length > 0) return { unparsable: doc.errors[0].message.split("\n")[0] };
  const tagger = new Tagger(doc);
  let value: unknown;
  try {
    value = doc.contents === null ? null : tagger.value(doc.contents as Node, 1);
  } catch (error) {
    return { unparsable: error instanceof Error ? error.message : String(error) };
  }
  if (isMap(doc.contents)) for (const key of leaveOut) delete (value as Record<string, unknown>)[keyName(key)];
  return tagger.aliased ? { value, aliased: true } : { value };
}

/**
 * The file's answer as the host gives it to a call that leaves the tags out: the plain values, or
 * the tagged value where JSON cannot carry them (a NaN, an infinity or -0).
 */
export function plainEntryOf(text: string, leaveOut: readonly string[] = []): ValueEntry {
  const entry = taggedEntryOf(text, leaveOut);
  if (!("value" in entry)) return entry;
  const { plain, jsonSafe } = plainOfTagged(entry.value);
  if (!jsonSafe) return taggedEntryOf(text, leaveOut);
  return entry.aliased ? { plain, aliased: true } : { plain };
}

/** The answer to a call of the batch read with these arguments. */
export function hostEntryOf(text: string, args: { leaveOutRootKeys?: unknown; leaveOutTags?: unknown }): ValueEntry {
  const leaveOut = (args.leaveOutRootKeys ?? []) as string[];
  return args.leaveOutTags === true ? plainEntryOf(text, leaveOut) : taggedEntryOf(text, leaveOut);
}

/** JSON as the host writes it: the infinities as 1e999 and -1e999, -0 as -0. */
function hostJsonOf(value: unknown): string {
  if (typeof value === "number") {
    if (value === Infinity) return "1e999";
    if (value === -Infinity) return "-1e999";
    if (Object.is(value, -0)) return "-0";
    return JSON.stringify(value);
  }
  if (Array.isArray(value)) return `[${value.map(hostJsonOf).join(",")}]`;
  if (typeof value === "object" && value !== null)
    return `{${Object.entries(value)
      .map(([key, inner]) => `${JSON.stringify(key)}:${hostJsonOf(inner)}`)
      .join(",")}}`;
  return JSON.stringify(value);
}

/** A whole answer's text, one entry a line. */
export function hostAnswerOf(entries: readonly ValueEntry[]): string {
  return entries.length === 0 ? "[]" : `[\n${entries.map(hostJsonOf).join(",\n")}\n]`;
}
