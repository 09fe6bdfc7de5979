// Mounts the tileset palette and the map canvas on YAML/Map001.yaml of a project, read through
// the test host. The page holds the layers and keeps undo as cell differences from the
// rectangles the canvas reports, as an owner of the canvas does. Every report of the canvas is
// pushed as [what, value]; window.__mapPage reads what the page holds.
import { useCallback, useEffect, useState } from "react";
import { parseYamlList, readProjectFile } from "../../ui/foundation";
import {
  decodeTable,
  defaultTileBlock,
  MapCanvas,
  readPassageFlags,
  TilesetPalette,
  tileIdSpace,
  type CanvasMapData,
  type CanvasMode,
  type LayerChange,
  type MapTableData,
  type TileBlock,
  type TilesetRecord,
} from "../../ui/map";
import { defineTestPage } from "./lib/testPage";

interface Props {
  projectPath: string;
  engineType: string;
}

interface Step {
  change: LayerChange | null;
  before: Uint16Array;
  after: Uint16Array;
}

interface Loaded {
  map: CanvasMapData;
  table: MapTableData;
  tileset: TilesetRecord | null;
}

declare global {
  interface Window {
    __mapPage?: { layers: () => number[][]; steps: () => { undo: number; redo: number } };
  }
}

function cellsOf(layer: Uint16Array, width: number, change: LayerChange | null): Uint16Array {
  if (!change) return new Uint16Array(0);
  const { x0, y0, x1, y1 } = change.rect;
  const out = new Uint16Array((x1 - x0 + 1) * (y1 - y0 + 1));
  let i = 0;
  for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) out[i++] = layer[y * width + x];
  return out;
}

function writeCells(layer: Uint16Array, width: number, change: LayerChange | null, cells: Uint16Array): void {
  if (!change) return;
  const { x0, y0, x1, y1 } = change.rect;
  let i = 0;
  for (let y = y0; y <= y1; y++) for (let x = x0; x <= x1; x++) layer[y * width + x] = cells[i++];
}

async function load(projectPath: string): Promise<Loaded> {
  const { doc } = parseYamlList(await readProjectFile(projectPath, "YAML/Map001.yaml"));
  const map = doc.toJS() as CanvasMapData & { data?: unknown; tileset_id?: number };
  const tilesets = parseYamlList<TilesetRecord>(await readProjectFile(projectPath, "YAML/Tilesets.yaml")).items;
  const tileset = tilesets.find((t) => t && t.id === (map.tileset_id ?? 1)) ?? null;
  return { map, table: decodeTable(map.data), tileset };
}

function MapPage({ props, report }: { props: Props; report: (what: string, value: unknown) => void }) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [table, setTable] = useState<MapTableData | null>(null);
  const [baseline, setBaseline] = useState<Uint16Array[]>([]);
  const [history, setHistory] = useState<{ undo: Step[]; redo: Step[] }>({ undo: [], redo: [] });
  const [mode, setMode] = useState<CanvasMode>("tiles");
  const space = tileIdSpace(props.engineType, loaded?.tileset);
  const [block, setBlock] = useState<TileBlock>(() => defaultTileBlock(props.engineType === "xp" ? "xp" : "vx"));

  useEffect(() => {
    void load(props.projectPath).then((result) => {
      setLoaded(result);
      setTable(result.table);
      setBaseline(result.table.layers.map((layer) => layer.slice()));
      report("loaded", { width: result.table.width, height: result.table.height, layers: result.table.layersCount });
    }, (error) => report("error", String(error)));
  }, [props.projectPath, report]);

  useEffect(() => {
    window.__mapPage = {
      layers: () => (table ? table.layers.map((layer) => Array.from(layer)) : []),
      steps: () => ({ undo: history.undo.length, redo: history.redo.length }),
    };
  }, [table, history]);

  const onCommit = useCallback(
    (layers: Uint16Array[], change: LayerChange | null) => {
      if (!table) return;
      const before = change ? cellsOf(baseline[change.layer], table.width, change) : new Uint16Array(0);
      const after = change ? cellsOf(layers[change.layer], table.width, change) : new Uint16Array(0);
      if (change) writeCells(baseline[change.layer], table.width, change, after);
      setHistory((h) => ({ undo: [...h.undo, { change, before, after }], redo: [] }));
      setTable({ ...table, layers });
      report("commit", change);
    },
    [table, baseline, report],
  );

  const apply = (step: Step, cells: "before" | "after") => {
    if (!table || !step.change) return;
    writeCells(table.layers[step.change.layer], table.width, step.change, step[cells]);
    writeCells(baseline[step.change.layer], table.width, step.change, step[cells]);
    setTable({ ...table });
  };
  const undo = () => {
    const step = history.undo.at(-1);
    if (!step) return;
    apply(step, "before");
    setHistory((h) => ({ undo: h.undo.slice(0, -1), redo: [...h.redo, step] }));
    report("undo", null);
  };
  const redo = () => {
    const step = history.redo.at(-1);
    if (!step) return;
    apply(step, "after");
    setHistory((h) => ({ undo: [...h.undo, step], redo: h.redo.slice(0, -1) }));
    report("redo", null);
  };

  if (!loaded || !table) return <div>loading</div>;
  return (
    <div style={{ display: "flex", width: "100vw", height: "100vh" }}>
      <div style={{ width: 272, flex: "none" }}>
        <TilesetPalette
          projectPath={props.projectPath}
          engineType={props.engineType}
          currentTileset={loaded.tileset}
          selectedBlock={block}
          onSelectBlock={(next) => {
            setBlock(next);
            report("block", next);
          }}
        />
      </div>
      <div style={{ flex: 1, minWidth: 0 }} data-space={space}>
        <MapCanvas
          projectPath={props.projectPath}
          engineType={props.engineType}
          mapData={loaded.map}
          tableData={table}
          selectedBlock={block}
          currentTileset={loaded.tileset}
          tilesetFlags={readPassageFlags(loaded.tileset, space)}
          activeMode={mode}
          onModeChange={(next) => {
            setMode(next);
            report("mode", next);
          }}
          onUpdateLayers={(layers, change) => {
            setTable({ ...table, layers });
            report("update", change);
          }}
          onCommitLayers={onCommit}
          canUndo={history.undo.length > 0}
          canRedo={history.redo.length > 0}
          onUndo={undo}
          onRedo={redo}
        />
      </div>
    </div>
  );
}

defineTestPage<Props>((props, report) => <MapPage props={props} report={report} />);
