// The map save: the text a map is saved as. Template instances are refreshed from their
// templates, wide events expanded, every event merged into its stored node, the layers encoded
// into the Table (with its size, and `z` when the codec asks for it), and the document written
// with no line-width limit.
import { isMap } from "yaml";
import type { Document, YAMLMap } from "yaml";
import { keyText, mergeFields, stringifyYamlMappingSteps } from "../../../foundation/yaml";
import { partOf, runSteps, type Steps } from "../../../foundation/model";
import type { EngineType } from "../../../foundation/model";
import { mapSizeOf, type GhostMap, type MapEvents, type MapSize } from "../../mapEvents/eventTypes";
import { writeMapEventsSteps, type MapEventsWritten } from "../../mapEvents/mapEvents";
import { encodeTable } from "../../model/table";
import { refreshTemplateInstances } from "../../templates/templateActions";
import type { EventTemplates } from "../../templates/templatesFile";
import type { MapSession } from "./mapSession";

interface MapEventsSaveOptions {
  engine: EngineType;
  map?: MapSize;
  templates?: EventTemplates;
}

/**
 * The events part of a map save: instances refreshed from their templates, then every event
 * written into the document with its ghosts. Returns the plain events (refreshed) and the ghost
 * map as written.
 */
export function saveMapEvents(
  doc: Document,
  events: MapEvents,
  ghostMap: GhostMap,
  options: MapEventsSaveOptions,
): MapEventsWritten & { events: MapEvents } {
  return runSteps(saveMapEventsSteps(doc, events, ghostMap, options));
}

/** `saveMapEvents` as a pass in steps. */
function* saveMapEventsSteps(
  doc: Document,
  events: MapEvents,
  ghostMap: GhostMap,
  options: MapEventsSaveOptions,
): Steps<MapEventsWritten & { events: MapEvents }> {
  const refreshed = options.templates ? refreshTemplateInstances(events, options.templates).events : events;
  const written = yield* writeMapEventsSteps(doc, refreshed, ghostMap, { engine: options.engine, map: options.map });
  return { ...written, events: refreshed };
}

function tableNode(session: MapSession): YAMLMap | undefined {
  const root = session.doc.contents;
  if (!isMap(root)) return undefined;
  const pair = (root as YAMLMap).items.find((item) => keyText(item) === "data");
  return isMap(pair?.value) ? (pair!.value as YAMLMap) : undefined;
}

/**
 * Writes the map's plain copy and layers into its document and returns the document's text. The
 * plain copy takes the refreshed instances and the ghost map the one written. Throws with a clear
 * message when the document cannot be written.
 */
export function mapTextToSave(session: MapSession, templates: EventTemplates): string {
  return runSteps(mapTextSteps(session, templates));
}

/** `mapTextToSave` as a pass in steps, for a large map saved between frames. */
export function* mapTextSteps(session: MapSession, templates: EventTemplates): Steps<string> {
  const map = session.size() ?? mapSizeOf(session.plain);
  const events = session.events;
  const ghostMap = session.ghostMap;
  const saved = yield* partOf(
    saveMapEventsSteps(session.doc, events, ghostMap, { engine: session.engine, map, templates }),
    0,
    0.6,
  );
  // An event changed between the steps is newer than the one written: it stays for the next save.
  if (session.events === events && session.ghostMap === ghostMap) {
    session.events = saved.events;
    session.ghostMap = saved.ghostMap;
  }
  const table = session.table;
  const node = tableNode(session);
  if (table && node) {
    const { data, z } = encodeTable(table);
    const fields: Record<string, unknown> = { x: table.width, y: table.height, data };
    if (z !== undefined) fields.z = z;
    mergeFields(session.doc, node, fields, { engine: session.engine });
  }
  return yield* partOf(stringifyYamlMappingSteps(session.doc), 0.6, 0.4);
}
