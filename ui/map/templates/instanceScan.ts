// Which events of a map file's text are placed copies of a template, read without building the
// whole map: a map's tiles and its other events are most of its text, so only the entries of
// `events` whose text names the template are parsed. Text in a layout this does not know is
// parsed whole instead, so nothing is read differently.
import { isRecord } from "../../foundation/model/plainRecord";
import { readYamlText } from "../../foundation/yaml/yamlDocument";
import { eventIdOfKey } from "../mapEvents/eventIds";
import { parseGhostMarker } from "../mapEvents/wideMarkers";
import { getTemplateRef, templateMentions, type TemplateRef } from "./templateMarkers";

export interface FoundCopy {
  eventId: number;
  eventName: string;
}

/** Where the template's marker or a Ref name for it stands in the text. */
function mentionsOf(text: string, ref: TemplateRef): number[] {
  const pattern = templateMentions(ref);
  const found: number[] = [];
  for (let m = pattern.exec(text); m !== null; m = pattern.exec(text)) found.push(m.index);
  return found;
}

/** The plain `events` of a map text, or an error when it does not parse. */
function parsedEvents(text: string): unknown {
  const { doc, plain } = readYamlText(text, false);
  if (doc.errors.length > 0) throw new Error(doc.errors[0].message.split("\n")[0]);
  return isRecord(plain) ? plain.events : undefined;
}

// The `events:` line of a map as the conversion and the page write it: a key at the root with the
// entries below, each entry's key two spaces in and all of its content deeper.
const EVENTS_LINE = /^events:[ \t]*\r?\n/m;
const ROOT_LINE = /^\S/gm;
const ENTRY_LINE = /^ {2}\S/gm;

/**
 * The entries of `events` that hold one of the mentions, each parsed on its own; undefined when
 * the text is not in that layout (a mention outside `events`, content before the first entry).
 */
function mentioningEntries(text: string, mentions: readonly number[]): Record<string, unknown> | undefined {
  const head = EVENTS_LINE.exec(text);
  if (!head) return undefined;
  const start = head.index + head[0].length;
  ROOT_LINE.lastIndex = start;
  const end = ROOT_LINE.exec(text)?.index ?? text.length;
  if (mentions.some((at) => at < start || at >= end)) return undefined;

  const starts: number[] = [];
  ENTRY_LINE.lastIndex = start;
  for (let m = ENTRY_LINE.exec(text); m !== null && m.index < end; m = ENTRY_LINE.exec(text)) starts.push(m.index);
  if (starts.length === 0 || text.slice(start, starts[0]).trim() !== "") return undefined;

  const entries: Record<string, unknown> = {};
  let next = 0;
  for (let i = 0; i < starts.length && next < mentions.length; i++) {
    const to = starts[i + 1] ?? end;
    if (mentions[next] >= to) continue;
    while (next < mentions.length && mentions[next] < to) next++;
    let events: unknown;
    try {
      events = parsedEvents(`events:\n${text.slice(starts[i], to)}`);
    } catch {
      return undefined;
    }
    if (!isRecord(events)) return undefined;
    const keys = Object.keys(events);
    if (keys.length !== 1) return undefined;
    entries[keys[0]] = events[keys[0]];
  }
  return entries;
}

/**
 * The events of a map's text whose template reference is `ref`, ghosts aside, in the file's
 * order. Throws when the text had to be parsed whole and does not parse.
 */
export function copiesInMapText(text: string, ref: TemplateRef): FoundCopy[] {
  const mentions = mentionsOf(text, ref);
  if (mentions.length === 0) return [];
  return copiesAmong(mentioningEntries(text, mentions) ?? parsedEvents(text), ref);
}

/** The events of a plain `events` mapping whose template reference is `ref`, ghosts aside. */
export function copiesAmong(events: unknown, ref: TemplateRef): FoundCopy[] {
  if (!isRecord(events)) return [];
  const found: FoundCopy[] = [];
  for (const [key, event] of Object.entries(events)) {
    if (!isRecord(event) || parseGhostMarker(event)) continue;
    const own = getTemplateRef(event);
    const id = eventIdOfKey(key);
    if (!own || id === undefined || own.mapId !== ref.mapId || own.eventId !== ref.eventId) continue;
    const name = typeof event.name === "string" && event.name !== "" ? event.name : `EV${key}`;
    found.push({ eventId: id, eventName: name });
  }
  return found;
}
