// Undo for a canvas whose owner keeps none: copies of the layers at each commit. The canvas then
// paints on its own copy of the layers, never on the ones it was handed.

import { useMemo, useRef, useState } from "react";
import type { MapTableData } from "../model/table";

interface History {
  source: MapTableData | null | undefined;
  layers: Uint16Array[];
  entries: Uint16Array[][];
  index: number;
}

const copy = (layers: readonly Uint16Array[]) => layers.map((layer) => layer.slice());

function start(source: MapTableData | null | undefined): History {
  const layers = copy(source?.layers ?? []);
  return { source, layers, entries: [copy(layers)], index: 0 };
}

export interface FallbackHistory {
  /** The layers to paint on. */
  layers: Uint16Array[];
  canUndo: boolean;
  canRedo: boolean;
  commit(): void;
  undo(): void;
  redo(): void;
  /** Changes whenever the layers do, to draw again. */
  version: number;
}

/** Null while the owner keeps the undo steps (`enabled` false). */
export function useFallbackHistory(
  tableData: MapTableData | null | undefined,
  enabled: boolean,
): FallbackHistory | null {
  const ref = useRef<History | null>(null);
  const [version, setVersion] = useState(0);
  if (enabled && ref.current?.source !== tableData) ref.current = start(tableData);
  if (!enabled) ref.current = null;
  const history = ref.current;
  return useMemo(() => {
    if (!history) return null;
    const restore = (index: number) => {
      history.index = index;
      const entry = history.entries[index];
      history.layers.forEach((layer, i) => layer.set(entry[i]));
      setVersion((v) => v + 1);
    };
    return {
      layers: history.layers,
      canUndo: history.index > 0,
      canRedo: history.index < history.entries.length - 1,
      commit() {
        history.entries = [...history.entries.slice(0, history.index + 1), copy(history.layers)];
        history.index = history.entries.length - 1;
        setVersion((v) => v + 1);
      },
      undo() {
        if (history.index > 0) restore(history.index - 1);
      },
      redo() {
        if (history.index < history.entries.length - 1) restore(history.index + 1);
      },
      version,
    };
    // `version` stands for every change of the history.
  }, [history, version]);
}
