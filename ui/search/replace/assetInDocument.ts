// Renaming one found asset name in a document read from its file.
//
//   replaceAssetText(text, searchText, newName, exact)                            → new text
//   replaceAssetInDocument(doc, target, newName, searchText, exact, { engineType }) → TargetOutcome
//
// The value must still be the name the search found, at a place that names an asset of that kind
// as the engine reads the command (so XP's Show Text, which holds dialogue, is never touched).
// Only values that come out different are written and counted. A wide event's ghosts get the
// same change in their copy of the line or route.
import { isMap, isScalar, isSeq } from "yaml";
import type { Document, YAMLMap, YAMLSeq } from "yaml";
import { PARAMETER_KEYS, keysOf } from "../../foundation/model/commandReader";
import type { EngineType } from "../../foundation/model/engineType";
import { keyText, mergeValue } from "../../foundation/yaml/yamlMerge";
import { lineCode } from "../../events/commandModel";
import { assetNameMatcher, commandSpots, routeSpots } from "../finders/assetFinder";
import { isRecord } from "../indexing/plainValues";
import { searchEngineOf } from "../indexing/searchIndex";
import type { AssetTarget } from "../results/searchResult";
import { itemAt, listNodeOf, mapValue, pageNode, plainOf } from "./documentPlaces";
import { isLocated, locate } from "./locate";
import { ghostLineOf, ghostsOf, isWideMaster } from "./mapEvents";
import { CHANGED, NOT_FOUND, UNCHANGED, type AssetPlace, type TargetOutcome } from "./targetOutcome";

export function replaceAssetText(text: string, searchText: string, newName: string, exact: boolean): string {
  if (text === "" || searchText === "") return text;
  const lowerText = text.toLowerCase();
  const lowerSearch = searchText.toLowerCase();
  if (exact) return lowerText === lowerSearch ? newName : text;
  // Lower-casing can change a text's length (İ), so positions are found on the original text.
  const parts: string[] = [];
  let from = 0;
  for (let i = 0; i + searchText.length <= text.length;) {
    if (text.slice(i, i + searchText.length).toLowerCase() === lowerSearch) {
      parts.push(text.slice(from, i), newName);
      i += searchText.length;
      from = i;
    } else {
      i++;
    }
  }
  if (parts.length === 0) return text;
  parts.push(text.slice(from));
  return parts.join("");
}

/** A place in a collection that holds a value. */
interface Slot {
  parent: YAMLMap | YAMLSeq;
  key: string | number;
}

function slotIn(parent: unknown, key: string | number): Slot | undefined {
  if (typeof key === "number")
    return isSeq(parent) && key >= 0 && key < parent.items.length ? { parent, key } : undefined;
  return isMap(parent) && mapValue(parent, key) !== undefined ? { parent, key } : undefined;
}

function slotNode(slot: Slot): unknown {
  return typeof slot.key === "number" ? (slot.parent as YAMLSeq).items[slot.key] : mapValue(slot.parent, slot.key);
}

function setSlot(doc: Document, slot: Slot, engineType: EngineType, value: string): void {
  const node = mergeValue(doc, slotNode(slot), value, { engine: engineType });
  if (typeof slot.key === "number") {
    (slot.parent as YAMLSeq).items[slot.key] = node;
    return;
  }
  const pair = (slot.parent as YAMLMap).items.find((item) => keyText(item) === slot.key);
  if (pair) pair.value = node;
}

/** The parameter lists of a command or route step, the one the engine reads first. */
function parameterLists(holder: unknown, keys: readonly string[]): YAMLSeq[] {
  return keys.map((key) => mapValue(holder, key)).filter((value): value is YAMLSeq => isSeq(value));
}

const STEP_PARAMETER_KEYS = keysOf(PARAMETER_KEYS, "long");

function routeStepSlots(route: unknown, step: number | undefined): Slot[] {
  if (step === undefined) return [];
  const stepNode = itemAt(mapValue(route, "list"), step);
  return parameterLists(stepNode, STEP_PARAMETER_KEYS).flatMap((list) => slotIn(list, 0) ?? []);
}

/** Where a command's asset name of this kind is held, in each parameter list it has. */
function commandSlots(command: YAMLMap, target: AssetTarget): Slot[] {
  return parameterLists(command, PARAMETER_KEYS).flatMap((parameters): Slot[] => {
    switch (target.assetType) {
      case "bgm":
      case "bgs":
      case "me":
      case "se": {
        const sound = parameters.items[0];
        return [(isMap(sound) ? slotIn(sound, "name") : slotIn(parameters, 0)) ?? []].flat();
      }
      case "move_route_graphic":
        return routeStepSlots(parameters.items[1], target.moveRouteIndex);
      default:
        return target.subIndex === undefined ? [] : [slotIn(parameters, target.subIndex) ?? []].flat();
    }
  });
}

/** Whether the command names, as the engine reads it, this asset kind at this place. */
function commandNamesAsset(command: unknown, target: AssetTarget, engineType: EngineType): boolean {
  let found = false;
  commandSpots(command, searchEngineOf(engineType), (kind, value, step) => {
    if (kind.assetType !== target.assetType || value !== target.currentAssetName) return;
    if (kind.subIndex !== undefined && kind.subIndex !== target.subIndex) return;
    if (step !== target.moveRouteIndex) return;
    found = true;
  });
  return found;
}

function pageRouteNamesAsset(route: unknown, target: AssetTarget): boolean {
  let found = false;
  routeSpots(route, (_kind, value, step) => {
    if (step === target.moveRouteIndex && value === target.currentAssetName) found = true;
  });
  return found;
}

interface Rename {
  searchText: string;
  newName: string;
  exact: boolean;
  engineType: EngineType;
}

/** Writes the new name into every slot holding the found name; whether one came out different. */
function rename(doc: Document, slots: Slot[], target: AssetTarget, how: Rename): boolean {
  let changed = false;
  for (const slot of slots) {
    const node = slotNode(slot);
    const value = isScalar(node) ? node.value : plainOf(doc, node);
    if (typeof value !== "string" || value !== target.currentAssetName) continue;
    const next = replaceAssetText(value, how.searchText, how.newName, how.exact);
    if (next === value) continue;
    setSlot(doc, slot, how.engineType, next);
    changed = true;
  }
  return changed;
}

function mapPropertySlots(doc: Document, target: AssetTarget): Slot[] {
  const root = doc.contents;
  if (target.mapProperty === "parallax_name") return [slotIn(root, "parallax_name") ?? []].flat();
  const sound = target.mapProperty ? mapValue(root, target.mapProperty) : undefined;
  return [slotIn(sound, "name") ?? []].flat();
}

/** The slots of the target in one page or common event, after checking it still names the asset. */
function holderSlots(
  doc: Document,
  holder: YAMLMap,
  place: AssetPlace,
  engineType: EngineType,
  line?: number,
): Slot[] | undefined {
  const target = place.assetTarget;
  if (line !== undefined) {
    const command = itemAt(listNodeOf(holder), line);
    if (!isMap(command)) return undefined;
    const plain = plainOf(doc, command);
    if (place.commandCode !== undefined && lineCode(plain) !== place.commandCode) return undefined;
    return commandNamesAsset(plain, target, engineType) ? commandSlots(command, target) : undefined;
  }
  if (target.assetType === "character_graphic") {
    const graphic = mapValue(holder, "graphic");
    return isRecord(plainOf(doc, graphic)) &&
      plainOf(doc, mapValue(graphic, "character_name")) === target.currentAssetName
      ? [slotIn(graphic, "character_name") ?? []].flat()
      : undefined;
  }
  if (target.assetType === "move_route_graphic") {
    const route = mapValue(holder, "move_route");
    return pageRouteNamesAsset(plainOf(doc, route), target) ? routeStepSlots(route, target.moveRouteIndex) : undefined;
  }
  return undefined;
}

export function replaceAssetInDocument(
  doc: Document,
  place: AssetPlace,
  newName: string,
  searchText: string,
  exact = false,
  options: { engineType?: EngineType } = {},
): TargetOutcome {
  const target = place.assetTarget;
  const matches = assetNameMatcher(searchText, exact);
  if (!matches || !matches(target.currentAssetName)) return NOT_FOUND;
  const how: Rename = { searchText: searchText.trim(), newName, exact, engineType: options.engineType ?? "unknown" };

  if (target.mapProperty !== undefined) {
    const slots = mapPropertySlots(doc, target);
    if (!slots.some((slot) => plainOf(doc, slotNode(slot)) === target.currentAssetName)) return NOT_FOUND;
    return rename(doc, slots, target, how) ? CHANGED : UNCHANGED;
  }
  const located = locate(doc, place);
  if (!isLocated(located)) return located;
  const line = place.lineIndex;
  const slots = holderSlots(doc, located.holder, place, how.engineType, line);
  if (!slots || slots.length === 0) return NOT_FOUND;
  if (!rename(doc, slots, target, how)) return UNCHANGED;
  // A ghost's page shows no graphic of its own.
  const copied = line !== undefined || target.assetType === "move_route_graphic";
  if (!copied || !located.links || !isWideMaster(located.links)) return CHANGED;

  const ghostsLeft: number[] = [];
  const ghostLine = line === undefined ? undefined : ghostLineOf(located.links, located.pageIndex, line);
  for (const ghostId of ghostsOf(doc, located.eventId!)) {
    const page = pageNode(doc, ghostId, located.pageIndex);
    const ghostSlots = page && holderSlots(doc, page, { ...place, eventId: ghostId }, how.engineType, ghostLine);
    if (!ghostSlots || ghostSlots.length === 0 || !rename(doc, ghostSlots, target, how)) ghostsLeft.push(ghostId);
  }
  return ghostsLeft.length > 0 ? { kind: "changed", ghostsLeft } : CHANGED;
}
