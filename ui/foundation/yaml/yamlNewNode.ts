// New nodes for plain values, tagged from the engine tag table where their place is known, and
// scalars given new values: strings that would read back as another type are double-quoted.
import { Scalar, Schema, isAlias, isCollection, isMap, isPair, isScalar, isSeq, visit } from "yaml";
import type { Document, Node } from "yaml";
import { SYMBOL_TAG, placeAt, tagOfPlace, type Place } from "../model/engineTags";
import { isRecord } from "../model/plainRecord";
import type { EngineType } from "../model/engineType";
import { INTEGER_TEXT, MAX_DEPTH, keyText, tooDeep, type PlainScalar } from "./yamlNodes";

/** The document new nodes belong to and the engine whose tags they take. */
export interface NodeContext {
  doc: Document;
  engine: EngineType | undefined;
}

// Strings that a reader of either YAML version could take for a number, boolean, null or date
// are double-quoted, so they are still strings when read back.
const TYPED_TAGS = [...new Schema({ schema: "core" }).tags, ...new Schema({ schema: "yaml-1.1" }).tags].filter(
  (tag) => tag.default && tag.tag !== "tag:yaml.org,2002:str" && tag.test,
);

function stringNeedsQuotes(text: string): boolean {
  return TYPED_TAGS.some((tag) => tag.test!.test(text));
}

// Texts of several lines are written double-quoted, as the conversion writes them (the library
// would pick a block scalar, which the fast reader leaves to the library).
function wantsDoubleQuotes(text: string): boolean {
  return text.includes("\n") || stringNeedsQuotes(text);
}

export function setScalarValue(scalar: Scalar, value: PlainScalar): void {
  if (scalar.value === value) return;
  // A Symbol stays one whatever its name; any other tag (such as `!binary`, the form of bytes
  // that are not UTF-8) described the old text only.
  if (scalar.tag !== undefined && !(scalar.tag === SYMBOL_TAG && typeof value === "string")) scalar.tag = undefined;
  const typeChanged = typeof scalar.value !== typeof value;
  scalar.value = value;
  if (typeChanged) scalar.format = undefined;
  if (typeof value === "string") {
    if ((scalar.type === undefined || scalar.type === Scalar.PLAIN) && wantsDoubleQuotes(value)) {
      scalar.type = Scalar.QUOTE_DOUBLE;
    }
  } else if (scalar.type !== undefined && scalar.type !== Scalar.PLAIN) {
    // A number or boolean written in quotes would read back as text.
    scalar.type = Scalar.PLAIN;
  }
}

export function create(ctx: NodeContext, value: unknown, place: Place, depth: number): Node {
  checkDepth(value, depth);
  const node = ctx.doc.createNode(value, { aliasDuplicateObjects: false }) as Node;
  quoteTypedStrings(node);
  if (place !== undefined) tagNew(ctx.engine, node, value, place);
  return node;
}

function checkDepth(value: unknown, depth: number): void {
  const stack: Array<[unknown, number]> = [[value, depth]];
  while (stack.length > 0) {
    const [v, d] = stack.pop()!;
    if (typeof v !== "object" || v === null) continue;
    if (d >= MAX_DEPTH) tooDeep();
    for (const child of Object.values(v)) stack.push([child, d + 1]);
  }
}

/** Gives a new node and the objects inside it the tags of their places. */
function tagNew(engine: EngineType | undefined, node: unknown, value: unknown, place: Place): void {
  const tag = tagOfPlace(engine, place);
  if (tag === SYMBOL_TAG) {
    if (isScalar(node) && typeof node.value === "string") node.tag = tag;
    return;
  }
  if (isMap(node)) {
    if (tag) node.tag = tag;
    if (!isRecord(value)) return;
    const byId = typeof place === "string" && place.endsWith("{}");
    for (const pair of node.items) {
      const key = keyText(pair);
      if (key === undefined) continue;
      if (byId && isScalar(pair.key) && INTEGER_TEXT.test(key)) pair.key.value = Number(key);
      const childPlace = placeAt(engine, place, key, value, value[key]);
      if (childPlace !== undefined) tagNew(engine, pair.value, value[key], childPlace);
    }
  } else if (isSeq(node) && Array.isArray(value)) {
    node.items.forEach((item, i) => {
      const childPlace = placeAt(engine, place, i, value, value[i]);
      if (childPlace !== undefined) tagNew(engine, item, value[i], childPlace);
    });
  }
}

function quoteTypedStrings(node: Node): void {
  const mark = (n: unknown) => {
    if (isScalar(n) && typeof n.value === "string" && wantsDoubleQuotes(n.value)) n.type = Scalar.QUOTE_DOUBLE;
  };
  mark(node);
  visit(node, {
    Scalar(key, n) {
      if (key !== "key") mark(n);
    },
  });
}

// A copied node must not repeat its comments or anchors.
export function copyOf(node: Node): Node {
  const copy = (isScalar(node) || isCollection(node) ? node.clone() : node) as Node;
  const strip = (n: Node) => {
    n.comment = undefined;
    n.commentBefore = undefined;
    n.spaceBefore = false;
    if (!isAlias(n)) n.anchor = undefined;
    delete (n as { range?: unknown }).range;
  };
  strip(copy);
  visit(copy, (_key, n) => {
    if (isPair(n)) return;
    if (isScalar(n) || isCollection(n) || isAlias(n)) strip(n);
  });
  return copy;
}
