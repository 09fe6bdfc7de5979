// Where the event editor plugs into the map workspace. The workspace opens it for one event and
// page with these props and mounts it afresh for each; the editor writes no file, it hands the
// event back through `onSaveEvent`. Until an editor is given, a placeholder stands in its place.
import type { ReactNode } from "react";
import type { MapEvent } from "../../mapEvents/eventTypes";
import type { TemplateInstance, UnlinkMode } from "../../templates/templateInstances";
import type { CommandContext, CommandListQuery } from "../../../foundation/model";

export interface MapEventEditorProps {
  /** A copy of the plain event (a new one is not on the map until it is saved). */
  event: MapEvent;
  context: CommandContext;
  projectPath: string;
  initialPageIndex: number;
  mapId: number;
  /** A template made from this event exists. */
  isTemplate: boolean;
  onSaveEvent: (event: MapEvent) => void;
  /** Rejects (after the workspace showed why) when the templates file cannot be written. */
  onSaveAsTemplate: (name: string, event: MapEvent) => Promise<void>;
  onRemoveTemplate: (
    mapId: number,
    eventId: number,
    mode: UnlinkMode,
    instances: readonly TemplateInstance[],
  ) => Promise<void>;
  /** The template's copies across the maps, the open map counted with its unsaved changes. */
  onFindTemplateInstances: (mapId: number, eventId: number) => Promise<readonly TemplateInstance[]>;
  onClose: () => void;
  /** Adds the map id to the query's source before the search opens. */
  onSearchCommandList?: (query: CommandListQuery) => void;
}

export type RenderEventEditor = (props: MapEventEditorProps) => ReactNode;
