// System.yaml as the Terms and System screens edit it: one document changed in place, so that
// comments, key order and tags survive, with its plain values kept beside it. Every write goes
// through the merge with the engine, so that what it creates takes its class from the tag table.
//
//   const read = readSystemText(text);          // { doc, plain } or { error }
//   const system = new SystemDocument(read.doc, read.plain, "vxace");
//   system.setRoot("game_title", "Quest");
//   system.setNested("terms", "gold", "G");     // in place, or a whole new terms object
import { isMap, isScalar, isSeq, type Document, type Node, type YAMLMap, type YAMLSeq } from "yaml";
import {
  isRecord,
  objectDefaults,
  placeAt,
  type EngineType,
  type ObjectKind,
  type PlainRecord,
} from "../../foundation/model";
import { mergeFields, mergeValue, newNode, parseYamlDocument, setYamlMappingFields } from "../../foundation/yaml";

export type SystemRead = { doc: Document; plain: PlainRecord } | { error: string };

/** Reads System.yaml; an empty file is an empty system, errors and other roots are refused. */
export function readSystemText(text: string): SystemRead {
  const { doc, plain } = parseYamlDocument(text);
  if (doc.errors.length > 0) return { error: doc.errors[0].message.split("\n")[0] };
  if (doc.contents !== null && doc.contents !== undefined && !isMap(doc.contents)) {
    return { error: "System.yaml does not hold a mapping" };
  }
  return { doc, plain: isRecord(plain) ? plain : {} };
}

/** What a sound pick gives: the name, with volume and pitch when the picker carries them. */
export interface SoundChoice {
  name: string;
  volume?: number;
  pitch?: number;
}

function loudness(value: unknown): number {
  return typeof value === "number" && value !== 0 ? value : 100;
}

/** The new sound fields: volume and pitch from the choice, else as stored (0 or none: 100). */
function soundFields(choice: SoundChoice, stored: unknown): PlainRecord {
  const old = isRecord(stored) ? stored : {};
  return {
    name: choice.name,
    volume: choice.volume ?? loudness(old.volume),
    pitch: choice.pitch ?? loudness(old.pitch),
  };
}

export class SystemDocument {
  private value: PlainRecord;

  constructor(
    readonly doc: Document,
    plain: PlainRecord,
    readonly engine: EngineType,
  ) {
    this.value = plain;
  }

  /** The plain values; a new object after every edit. */
  get plain(): PlainRecord {
    return this.value;
  }

  private root(): YAMLMap | undefined {
    return isMap(this.doc.contents) ? (this.doc.contents as YAMLMap) : undefined;
  }

  /** The node under a root key. */
  node(key: string): unknown {
    return this.root()?.get(key, true);
  }

  /** The kind of what stands under a root key, from the tag table. */
  private kindOf(key: string): ObjectKind | undefined {
    const place = placeAt(this.engine, "system", key, this.value, this.value[key]);
    return typeof place === "string" ? place : undefined;
  }

  private refresh(key: string): void {
    const node = this.node(key) as Node | undefined;
    this.value = {
      ...this.value,
      [key]: node === undefined || node === null ? node : isScalar(node) ? node.value : node.toJS(this.doc),
    };
  }

  /** Sets a root key. */
  setRoot(key: string, value: unknown): void {
    setYamlMappingFields(this.doc, { [key]: value }, { engine: this.engine, kind: "system" });
    this.refresh(key);
  }

  /**
   * Sets a key of the mapping under `outer` in place (it keeps its tag). Without one there, `outer`
   * gets a whole new object of its kind: every key the engine reads, what was stored, the key set.
   */
  setNested(outer: string, key: string, value: unknown): void {
    const map = this.mapAt(outer);
    mergeFields(this.doc, map, { [key]: value }, { engine: this.engine, kind: this.kindOf(outer) });
    this.refresh(outer);
  }

  /** The mapping under a root key, made a whole new object of its kind when it is none. */
  mapAt(outer: string): YAMLMap {
    const node = this.node(outer);
    if (isMap(node)) return node;
    const kind = this.kindOf(outer);
    this.setRoot(outer, kind ? objectDefaults(this.engine, kind) : {});
    return this.node(outer) as YAMLMap;
  }

  /**
   * A sound under a root key (music, XP's system sounds) or under a key of a nested mapping (a
   * vehicle's music). A stored sound object keeps its tag and gets name, volume and pitch; a stored
   * bare name stays a name; anything else becomes a new sound object of the place's class.
   */
  setSound(key: string, choice: SoundChoice, outer?: string): void {
    const parent = outer === undefined ? this.root() : this.mapAt(outer);
    const node = parent?.get(key, true);
    const kind = outer === undefined ? this.kindOf(key) : placeKind(this.engine, this.kindOf(outer), key);
    if (isMap(node)) {
      mergeFields(this.doc, node, soundFields(choice, node.toJS(this.doc)), { engine: this.engine, kind });
    } else {
      const value = isScalar(node) && typeof node.value === "string" ? choice.name : soundFields(choice, undefined);
      if (outer === undefined)
        setYamlMappingFields(this.doc, { [key]: value }, { engine: this.engine, kind: "system" });
      else
        mergeFields(this.doc, parent as YAMLMap, { [key]: value }, { engine: this.engine, kind: this.kindOf(outer) });
    }
    this.refresh(outer ?? key);
  }

  /** The list under a root key, made an empty list when it is none. */
  seqAt(key: string): YAMLSeq {
    const node = this.node(key);
    if (isSeq(node)) return node;
    this.setRoot(key, []);
    return this.node(key) as YAMLSeq;
  }

  /**
   * A slot of the `sounds` list: new plain sounds fill the list up to it; a stored sound object
   * keeps its tag, a bare name without volume or pitch in the pick stays a name.
   */
  setSoundSlot(slot: number, choice: SoundChoice): void {
    const seq = this.seqAt("sounds");
    const options = { engine: this.engine, kind: "se" as const };
    while (seq.items.length <= slot) seq.items.push(newNode(this.doc, { name: "", volume: 100, pitch: 100 }, options));
    const node = seq.items[slot];
    if (isMap(node)) {
      mergeFields(this.doc, node, soundFields(choice, node.toJS(this.doc)), options);
    } else if (
      isScalar(node) &&
      typeof node.value === "string" &&
      choice.volume === undefined &&
      choice.pitch === undefined
    ) {
      seq.items[slot] = mergeValue(this.doc, node, choice.name, options);
    } else {
      seq.items[slot] = newNode(this.doc, soundFields(choice, undefined), options);
    }
    if (seq.flow) seq.flow = false;
    this.refresh("sounds");
  }

  /** Sets a key of one entry of an object list in place (the entry keeps its tag). */
  setListEntry(key: string, index: number, field: string, value: unknown): void {
    const seq = this.node(key);
    if (!isSeq(seq) || index >= seq.items.length) return;
    const kind = placeAt(this.engine, this.kindOf(key), index, this.value[key], undefined);
    const options = { engine: this.engine, kind: typeof kind === "string" ? kind : undefined };
    const entry = seq.items[index];
    if (isMap(entry)) mergeFields(this.doc, entry, { [field]: value }, options);
    else if (options.kind)
      seq.items[index] = newNode(this.doc, { ...objectDefaults(this.engine, options.kind), [field]: value }, options);
    this.refresh(key);
  }

  /** Sets entry `index` of the list under `list` in a nested mapping, filling it with empty texts. */
  setNestedListEntry(outer: string, list: string, index: number, text: string, fullLength: number): void {
    const map = this.mapAt(outer);
    const seq = map.get(list, true);
    if (isSeq(seq)) {
      while (seq.items.length <= index) seq.items.push(newNode(this.doc, ""));
      seq.items[index] = mergeValue(this.doc, seq.items[index], text);
      if (seq.flow) seq.flow = false;
    } else {
      const entries = Array.from({ length: Math.max(index + 1, fullLength) }, () => "");
      entries[index] = text;
      mergeFields(this.doc, map, { [list]: entries }, { engine: this.engine, kind: this.kindOf(outer) });
    }
    this.refresh(outer);
  }
}

function placeKind(engine: EngineType, outerKind: ObjectKind | undefined, key: string): ObjectKind | undefined {
  const place = placeAt(engine, outerKind, key, {}, undefined);
  return typeof place === "string" ? place : undefined;
}
