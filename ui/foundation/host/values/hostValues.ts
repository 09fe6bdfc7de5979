// The project's YAML files as the host reads them for the project-wide readers (the command
// read_project_values): one answer per file, each file's value as JSON, and the plain values the
// page's own reading of the text gives. The readers ask for the values without their tags, which
// they never look at and which make up much of a map's JSON: the host then answers the plain values
// themselves, and the tagged value only for a file whose plain values JSON cannot carry (below).
//
//   invokeHost("read_project_values", valuesCall(projectPath, paths, leaveOut))
//   const lines = entryLines(answerText);          // each file's entry, as the host wrote it
//   const entry = JSON.parse(lines[0]) as ValueEntry;
//   if ("plain" in entry || "value" in entry) plainOfEntry(entry) // → { plain, jsonSafe }
//
// A tagged value is an object whose key "!" holds the tag: a tagged mapping's entries follow it,
// any other tagged value stands under "!inner". A key of the file that begins with "!" comes with
// one more "!" in front; NaN comes as the tagged text ".nan"; the infinities and -0 as numbers.

/**
 * One file's answer: `plain` without the tags, `value` with them (for a file holding a NaN, an
 * infinity or -0, even when the tags were left out); `aliased` when aliases stand in the value, as
 * copies of their anchors' values.
 */
export type ValueEntry = ReadValues | { unreadable: string } | { unparsable: string };
export type ReadValues = ({ value: unknown } | { plain: unknown }) & { aliased?: true };

/** The batch read's arguments as the page's readers call it: the values without their tags. */
export function valuesCall(projectPath: string, relativePaths: readonly string[], leaveOutRootKeys: readonly string[]) {
  return { projectPath, relativePaths, leaveOutRootKeys, leaveOutTags: true };
}

/** The plain values of a read file's entry; takes a tagged value over, as `plainOfTagged` does. */
export function plainOfEntry(entry: ReadValues): PlainValues {
  return "plain" in entry ? { plain: entry.plain, jsonSafe: true } : plainOfTagged(entry.value);
}

const TAG_KEY = "!";
const INNER_KEY = "!inner";
const BANG = 33;

/** The entries of an answer's text, one a line as the host writes them. */
export function entryLines(text: string): string[] {
  const lines = text.split("\n");
  if (lines.length < 3) return [];
  const entries = lines.slice(1, -1);
  for (let i = 0; i < entries.length - 1; i++) entries[i] = entries[i].slice(0, -1);
  return entries;
}

export interface PlainValues {
  plain: unknown;
  /** No number in it is infinite, NaN or -0, so that JSON carries `plain` unchanged. */
  jsonSafe: boolean;
}

class Untagger {
  jsonSafe = true;

  value(value: unknown): unknown {
    if (typeof value === "number") {
      if (!Number.isFinite(value) || Object.is(value, -0)) this.jsonSafe = false;
      return value;
    }
    if (typeof value !== "object" || value === null) return value;
    if (Array.isArray(value)) {
      for (let i = 0; i < value.length; i++) value[i] = this.value(value[i]);
      return value;
    }
    return this.object(value as Record<string, unknown>);
  }

  private object(object: Record<string, unknown>): unknown {
    const tag = object[TAG_KEY];
    if (tag === undefined) {
      let escaped = false;
      for (const key in object) {
        if (key.charCodeAt(0) === BANG) escaped = true;
        object[key] = this.value(object[key]);
      }
      return escaped ? this.unescaped(object) : object;
    }
    if (Object.hasOwn(object, INNER_KEY)) {
      const inner = object[INNER_KEY];
      if (tag === "!!float" && inner === ".nan") {
        this.jsonSafe = false;
        return NaN;
      }
      return this.value(inner);
    }
    // A tagged mapping: its entries in a fresh object, in their order, without the tag.
    const out: Record<string, unknown> = {};
    for (const key in object) {
      if (key === TAG_KEY) continue;
      this.set(out, key.charCodeAt(0) === BANG ? key.slice(1) : key, this.value(object[key]));
    }
    return out;
  }

  private unescaped(object: Record<string, unknown>): Record<string, unknown> {
    const out: Record<string, unknown> = {};
    for (const key in object) this.set(out, key.charCodeAt(0) === BANG ? key.slice(1) : key, object[key]);
    return out;
  }

  // As the page's reading does: __proto__ becomes an own field, not the object's prototype.
  private set(out: Record<string, unknown>, key: string, value: unknown): void {
    if (key === "__proto__")
      Object.defineProperty(out, key, { value, writable: true, enumerable: true, configurable: true });
    else out[key] = value;
  }
}

/**
 * The plain values of a file's tagged value, as the page's own reading of its text gives them.
 * Takes the value over: its lists and untagged objects are reused.
 */
export function plainOfTagged(value: unknown): PlainValues {
  const untagger = new Untagger();
  const plain = untagger.value(value);
  return { plain, jsonSafe: untagger.jsonSafe };
}
