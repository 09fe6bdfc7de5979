// Mapping-root documents (a map, MapInfos.yaml, System.yaml), and the one way YAML text is read.
//
//   parseYamlDocument(text)                    → { doc, plain }; never throws, errors stay in doc.errors
//   setYamlMappingFields(doc, fields, options) writes plain values at the root through the merge
//   stringifyYamlMappingDocument(doc)          → text with no line-width limit; throws when the
//                                                document has errors or its root is no mapping
//
//   const { doc, plain } = parseYamlDocument(await readProjectFile(path, "YAML/System.yaml"));
//   setYamlMappingFields(doc, { game_title: "Quest" }, { engine, kind: "system" });
//   await writeProjectFile(path, "YAML/System.yaml", stringifyYamlMappingDocument(doc));
//
// Writing copies the text of every entry that did not change (top-level keys, events, Table rows
// alike) and writes only the changed ones anew.
import { Document, YAMLParseError, isMap, parseDocument } from "yaml";
import type { CollectionTag, ScalarTag } from "yaml";
import { BINARY_TAG, SYMBOL_TAG } from "../model/engineTags";
import { mergeFields, newNode, type MergeOptions } from "./yamlMerge";
import { partOf, runSteps, type Steps } from "../model/slices";
import { readConvertedSteps, type ConvertedYaml } from "./yamlListReader";
import { rememberSourceSteps, writeFromSourceSteps } from "./yamlSourceWriter";

export interface YamlDocument {
  doc: Document;
  /** The document's contents as plain values (null when nothing could be read). */
  plain: unknown;
}

// The engine's scalar tags read as plain text; known to the library, they cost no warnings.
const SCALAR_TAGS: ScalarTag[] = [SYMBOL_TAG, BINARY_TAG].map((tag) => ({ tag, resolve: (text: string) => text }));

// The class tags are made known to the library as plain mappings: an unknown tag costs a warning
// object per node, which makes large files markedly slower to read.
export function customTagsOf(text: string): Array<CollectionTag | ScalarTag> {
  return runSteps(customTagsSteps(text));
}

function* customTagsSteps(text: string): Steps<Array<CollectionTag | ScalarTag>> {
  const names = yield* classTagsIn(text);
  const classes: CollectionTag[] = [...names].map((tag) => ({ tag, collection: "map", resolve: (map) => map }));
  return [...classes, ...SCALAR_TAGS];
}

const CLASS_TAG = "!ruby/object:";
// The characters that end a tag's class name: blanks, the comma and the closing brackets.
const NAME_END = /[\s,\]}]/g;

// A large file holds hundreds of thousands of tags but few classes: the names are found without a
// list of every match, in steps of a few thousand tags.
function* classTagsIn(text: string): Steps<Set<string>> {
  const names = new Set<string>();
  const length = text.length || 1;
  let found = 0;
  let at = text.indexOf(CLASS_TAG);
  while (at >= 0) {
    NAME_END.lastIndex = at + CLASS_TAG.length;
    const end = NAME_END.exec(text)?.index ?? text.length;
    if (end > at + CLASS_TAG.length) names.add(text.slice(at, end));
    if (++found % 4096 === 0) yield end / length;
    at = text.indexOf(CLASS_TAG, end);
  }
  return names;
}

/**
 * Reads YAML text into a document and its plain value; never throws. A reader that only wants the
 * values passes `forWriting` false and skips what writing the document back needs.
 */
export function readYamlText(text: string, forWriting = true): YamlDocument {
  return runSteps(readYamlSteps(text, forWriting));
}

/** `readYamlText` as a pass in steps, for large files read between frames (`runInSlices`). */
export function* readYamlSteps(text: string, forWriting = true): Steps<YamlDocument> {
  const customTags = yield* partOf(customTagsSteps(text), 0, 0.05);
  let fast: ConvertedYaml | undefined;
  try {
    fast = yield* partOf(readConvertedSteps(text, customTags), 0.05, forWriting ? 0.65 : 0.95);
  } catch {
    fast = undefined;
  }
  const read = fast ?? readWithLibrary(text, customTags);
  if (forWriting) yield* partOf(rememberSourceSteps(read.doc, text), 0.7, 0.3);
  return read;
}

/**
 * The library's reading of a text the fast readers do not know (they gave up on it already): a
 * document and its plain value, never throwing.
 */
export function readYamlTextWithLibrary(text: string): YamlDocument {
  return readWithLibrary(text, customTagsOf(text));
}

function readWithLibrary(text: string, customTags: Array<CollectionTag | ScalarTag>): YamlDocument {
  let doc: Document;
  try {
    doc = parseDocument(text, { customTags });
  } catch (error) {
    // The library runs out of stack on absurdly deep nesting.
    doc = new Document();
    doc.errors.push(new YAMLParseError([0, 0], "IMPOSSIBLE", `The text could not be read: ${String(error)}`));
    return { doc, plain: null };
  }
  let plain: unknown = null;
  try {
    plain = doc.toJS();
  } catch {
    // A broken alias and the like: the document keeps its errors.
  }
  return { doc, plain };
}

export function parseYamlDocument(text: string): YamlDocument {
  return readYamlText(text);
}

/**
 * Sets fields at the root mapping (an empty document gets one). Other keys stay; a root that is
 * not a mapping is left alone, and writing it is refused.
 */
export function setYamlMappingFields(doc: Document, fields: Record<string, unknown>, options?: MergeOptions): void {
  if (doc.contents === null || doc.contents === undefined) {
    doc.contents = newNode(doc, {}, options) as Document["contents"];
  }
  if (isMap(doc.contents)) mergeFields(doc, doc.contents, fields, options);
}

/**
 * The document's text at the width, or a clear error when it must not be written (the text it
 * came from had errors, or it holds what cannot be written, such as an alias without its anchor).
 */
export function writeDocument(doc: Document, lineWidth: number): string {
  return runSteps(writeDocumentSteps(doc, lineWidth));
}

/** `writeDocument` as a pass in steps. */
export function* writeDocumentSteps(doc: Document, lineWidth: number): Steps<string> {
  if (doc.errors.length > 0) {
    throw new Error(`The YAML document has errors and is not written: ${doc.errors[0].message.split("\n")[0]}`);
  }
  try {
    return yield* writeFromSourceSteps(doc, lineWidth);
  } catch (error) {
    const reason = error instanceof Error ? error.message : String(error);
    throw new Error(`The YAML document cannot be written: ${reason}`, { cause: error });
  }
}

export function stringifyYamlMappingDocument(doc: Document): string {
  return runSteps(stringifyYamlMappingSteps(doc));
}

/** `stringifyYamlMappingDocument` as a pass in steps. */
export function* stringifyYamlMappingSteps(doc: Document): Steps<string> {
  if (doc.errors.length === 0 && !isMap(doc.contents))
    throw new Error("The YAML document's root is not a mapping; it is not written.");
  return yield* writeDocumentSteps(doc, 0);
}
