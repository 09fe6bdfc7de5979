// How a placed template (an instance) names its source event: a marker comment first in its first
// page, else a "Ref<map>,<event>" name. Patterns are anchored on literals with no overlapping
// repeats, so they run in linear time.
import { COMMENT_CODE, commentCommand, digitsValue, firstMarker } from "../mapEvents/commands";
import type { EventCommand } from "../mapEvents/eventTypes";
import { isRecord } from "../../foundation/model/plainRecord";

export interface TemplateRef {
  mapId: number;
  eventId: number;
}

const MARKER = /@template:\s*(\d+)\s*,\s*(\d+)/i;
const REF_NAME = /^ref\s*(\d+)\s*,\s*(\d+)/i;

function refOf(found: RegExpExecArray | null): TemplateRef | undefined {
  if (!found) return undefined;
  const mapId = digitsValue(found[1]);
  const eventId = digitsValue(found[2]);
  return mapId === undefined || eventId === undefined ? undefined : { mapId, eventId };
}

function templateRefOfComment(text: string): TemplateRef | undefined {
  return refOf(MARKER.exec(text));
}

export function templateRefOfName(name: unknown): TemplateRef | undefined {
  return typeof name === "string" ? refOf(REF_NAME.exec(name)) : undefined;
}

/** The template an event is an instance of: its marker comment, else its Ref name; else nothing. */
export function getTemplateRef(event: unknown): TemplateRef | undefined {
  if (!isRecord(event)) return undefined;
  return firstMarker(event, templateRefOfComment, [COMMENT_CODE]) ?? templateRefOfName(event.name);
}

export function templateId(mapId: number, eventId: number): string {
  return `tpl_map${mapId}_ev${eventId}`;
}

export function templateMarker(ref: TemplateRef): EventCommand {
  return commentCommand(`@template: ${ref.mapId},${ref.eventId}`);
}

/** The name a placed instance gets. */
export function refName(ref: TemplateRef): string {
  return `Ref${ref.mapId},${ref.eventId}`;
}

export function isTemplateComment(text: string): boolean {
  return MARKER.test(text);
}

/**
 * The template's marker or a Ref name for it, anywhere in a text (any case; the event id must end
 * as a whole number). A new pattern each time, since it keeps where it stopped.
 */
export function templateMentions(ref: TemplateRef): RegExp {
  const ids = `${ref.mapId}\\s*,\\s*${ref.eventId}(?!\\d)`;
  return new RegExp(`@template:\\s*${ids}|ref\\s*${ids}`, "gi");
}

/** Whether a map file's text may hold an instance of the template. */
export function textMentionsTemplate(text: string, ref: TemplateRef): boolean {
  return templateMentions(ref).test(text);
}
