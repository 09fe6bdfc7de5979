// The parts of the saved YAML files that the end-to-end tests read back.
import { parseYamlDocument } from "../ui/foundation/yaml";

export interface SavedCommand {
  c: number;
  i: number;
  p: unknown[];
}

export interface SavedMoveCommand {
  code: number;
}

export interface SavedMoveRoute {
  list: SavedMoveCommand[];
}

export interface SavedPage {
  list: SavedCommand[];
  [key: string]: unknown;
}

export interface SavedEvent {
  id: number;
  name: string;
  x: number;
  y: number;
  pages: SavedPage[];
}

export interface SavedMap {
  width: number;
  height: number;
  data: { x: number; y: number; z: number };
  bgm: { name: string };
  events: Record<string, SavedEvent>;
}

export type SavedMapInfos = Record<string, { parent_id: number; expanded: boolean }>;

/** A saved file's plain value, read as the shape the test expects of it. */
export function savedPlain<T>(text: string): T {
  return parseYamlDocument(text).plain as T;
}
