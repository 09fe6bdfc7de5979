// The map tree: every map file and MapInfos entry as nodes in the parent and order MapInfos gives,
// with broken links and cycles mended so that every node is reachable from a root.
import { isRecord } from "../../foundation/model/plainRecord";

export type MapInfosPlain = Record<string, unknown>;

export interface MapTreeNode {
  id: number;
  file: string;
  name: string;
  /** 0 for a root. */
  parentId: number;
  order: number;
  expanded: boolean;
  children: MapTreeNode[];
}

export interface MapTreeRow extends Omit<MapTreeNode, "children"> {
  depth: number;
  hasChildren: boolean;
  childrenCount: number;
}

export function padMapId(id: number): string {
  return String(id).padStart(3, "0");
}

/** "Map007" for 7: the name a map has when nothing else names it. */
export function defaultMapName(id: number): string {
  return `Map${padMapId(id)}`;
}

/** The number formed by all digits of a file name (Map012.yaml gives 12); 0 without digits. */
export function mapIdOfFile(file: string): number {
  const digits = file.replace(/\D/g, "");
  return digits === "" ? 0 : Number(digits);
}

/** A MapInfos key as a map id, or 0 when it is not a whole number above 0. */
export function mapIdOfKey(key: string): number {
  if (!/^\d+$/.test(key)) return 0;
  const id = Number(key);
  return Number.isSafeInteger(id) ? id : 0;
}

/** The MapInfos entry of a map when it is a mapping. */
export function mapInfoEntry(mapInfos: MapInfosPlain, id: number): Record<string, unknown> | undefined {
  const entry = mapInfos[String(id)];
  return isRecord(entry) ? entry : undefined;
}

function nameOf(entry: Record<string, unknown> | undefined, file: string): string {
  const name = entry?.name;
  if (typeof name === "string") return name;
  if (typeof name === "number") return String(name);
  return file.replace(/\.yaml$/, "");
}

/** A finite number, or the fallback. */
export function numberOr(value: unknown, fallback: number): number {
  return typeof value === "number" && Number.isFinite(value) ? value : fallback;
}

function collectNodes(mapFiles: readonly string[], mapInfos: MapInfosPlain): Map<number, MapTreeNode> {
  const files = new Map<number, string>();
  for (const file of mapFiles) {
    const id = mapIdOfFile(file);
    if (id > 0 && !files.has(id)) files.set(id, file);
  }
  const ids = new Set(files.keys());
  for (const key of Object.keys(mapInfos)) {
    const id = mapIdOfKey(key);
    if (id > 0) ids.add(id);
  }
  const nodes = new Map<number, MapTreeNode>();
  for (const id of [...ids].sort((a, b) => a - b)) {
    const entry = mapInfoEntry(mapInfos, id);
    const file = files.get(id) ?? `${defaultMapName(id)}.yaml`;
    nodes.set(id, {
      id,
      file,
      name: nameOf(entry, file),
      parentId: numberOr(entry?.parent_id, 0),
      order: numberOr(entry?.order, id),
      expanded: entry?.expanded !== false,
      children: [],
    });
  }
  return nodes;
}

// A node whose parent chain comes back to a node already met on the way becomes a root; nodes
// are checked in id order, so the first node of a cycle breaks it and the rest keep their parents.
function breakCycles(nodes: Map<number, MapTreeNode>): void {
  for (const node of nodes.values()) {
    if (node.parentId === node.id || !nodes.has(node.parentId)) node.parentId = 0;
  }
  for (const node of nodes.values()) {
    const met = new Set([node.id]);
    let current = node.parentId;
    while (current !== 0) {
      if (met.has(current)) {
        node.parentId = 0;
        break;
      }
      met.add(current);
      current = nodes.get(current)!.parentId;
    }
  }
}

function sortSiblings(list: MapTreeNode[]): void {
  list.sort((a, b) => a.order - b.order || a.id - b.id);
  for (const node of list) sortSiblings(node.children);
}

export function buildMapTree(mapFiles: readonly string[], mapInfos: MapInfosPlain): MapTreeNode[] {
  const nodes = collectNodes(mapFiles, mapInfos);
  breakCycles(nodes);
  const roots: MapTreeNode[] = [];
  for (const node of nodes.values()) {
    const parent = node.parentId === 0 ? undefined : nodes.get(node.parentId);
    (parent ? parent.children : roots).push(node);
  }
  sortSiblings(roots);
  return roots;
}

function toRow(node: MapTreeNode, depth: number, expanded: boolean): MapTreeRow {
  return {
    id: node.id,
    file: node.file,
    name: node.name,
    parentId: node.parentId,
    order: node.order,
    expanded,
    depth,
    hasChildren: node.children.length > 0,
    childrenCount: node.children.length,
  };
}

function matches(node: MapTreeNode, query: string): boolean {
  return (
    node.name.toLowerCase().includes(query) ||
    node.file.toLowerCase().includes(query) ||
    String(node.id).includes(query)
  );
}

/**
 * The listed rows, depth first. Without a query a node's children follow it only when it is
 * expanded; with one, a node is listed when it or a descendant matches, and shows as expanded.
 */
export function flattenMapTree(roots: readonly MapTreeNode[], query = ""): MapTreeRow[] {
  const rows: MapTreeRow[] = [];
  const needle = query.trim().toLowerCase();
  if (needle === "") {
    const walk = (list: readonly MapTreeNode[], depth: number) => {
      for (const node of list) {
        rows.push(toRow(node, depth, node.expanded));
        if (node.expanded) walk(node.children, depth + 1);
      }
    };
    walk(roots, 0);
    return rows;
  }
  // A subtree's rows are gathered first, since a node is listed only when something in it matched.
  const walkMatching = (list: readonly MapTreeNode[], depth: number, out: MapTreeRow[]) => {
    for (const node of list) {
      const below: MapTreeRow[] = [];
      walkMatching(node.children, depth + 1, below);
      if (below.length > 0 || matches(node, needle)) {
        out.push(toRow(node, depth, true));
        for (const row of below) out.push(row);
      }
    }
  };
  walkMatching(roots, 0, rows);
  return rows;
}

/** Every id below `id` in MapInfos, found breadth first through the `parent_id` links. */
export function mapDescendants(id: number, mapInfos: MapInfosPlain): Set<number> {
  const children = new Map<number, number[]>();
  for (const key of Object.keys(mapInfos)) {
    const child = mapIdOfKey(key);
    const entry = mapInfos[key];
    if (child === 0 || !isRecord(entry)) continue;
    const parent = Number(entry.parent_id);
    if (!Number.isFinite(parent)) continue;
    const list = children.get(parent);
    if (list) list.push(child);
    else children.set(parent, [child]);
  }
  const found = new Set<number>();
  const queue = [id];
  for (let i = 0; i < queue.length; i++) {
    for (const child of children.get(queue[i]) ?? []) {
      if (child === id || found.has(child)) continue;
      found.add(child);
      queue.push(child);
    }
  }
  return found;
}
