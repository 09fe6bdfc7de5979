// Mounts the tileset palette and the map canvas on YAML/Map001.yaml of a project, read through
// the test host. The page holds the layers and keeps undo as cell differences from the
// rectangles the canvas reports, and applies the event operations with the map-event model, as
// an owner of the canvas does. Every report of the canvas is pushed as [what, value];
// window.__mapPage reads what the page holds.
import { useCallback, useEffect, useState } from "react";
import type { Document } from "yaml";
import { parseYamlList } from "../../ui/foundation/yaml";
import { readProjectFile } from "../../ui/foundation/host";
import type { EngineType } from "../../ui/foundation/model";
import {
  copyEventsToClipboard,
  decodeTable,
  defaultTileBlock,
  deleteEventsFromDocument,
  getEventClipboard,
  MapCanvas,
  moveMapEvents,
  pasteEventsIntoMap,
  placeTemplate,
  putEventInDocument,
  readMapEvents,
  readPassageFlags,
  TemplatePicker,
  TilesetPalette,
  tileIdSpace,
  type CanvasMapData,
  type CanvasMode,
  type EventTemplates,
  type GhostMap,
  type LayerChange,
  type MapEvents,
  type MapTableData,
  type TileBlock,
  type TilesetRecord,
} from "../../ui/map";
import { defineTestPage } from "./lib/testPage";

interface Props {
  projectPath: string;
  engineType: EngineType;
  templates?: EventTemplates;
}

interface Step {
  change: LayerChange | null;
  before: Uint16Array;
  after: Uint16Array;
}

interface Loaded {
  doc: Document;
  table: MapTableData;
  tileset: TilesetRecord | null;
}

interface MapState {
  map: CanvasMapData & { events: MapEvents };
  ghostMap: GhostMap;
}

declare global {
  interface Window {
    __mapPage?: {
      layers: () => number[][];
      steps: () => { undo: number; redo: number };
      events: () => Record<string, { x: number; y: number; name: unknown }>;
      selection: () => string[];
    };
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

async function load(projectPath: string): Promise<Loaded & MapState> {
  const { doc } = parseYamlList(await readProjectFile(projectPath, "YAML/Map001.yaml"));
  const plain = doc.toJS() as CanvasMapData & { data?: unknown; tileset_id?: number };
  const tilesets = parseYamlList<TilesetRecord>(await readProjectFile(projectPath, "YAML/Tilesets.yaml")).items;
  const tileset = tilesets.find((t) => t && t.id === (plain.tileset_id ?? 1)) ?? null;
  const { events, ghostMap } = readMapEvents(plain);
  return { doc, table: decodeTable(plain.data), tileset, map: { ...plain, events }, ghostMap };
}

function MapPage({ props, report }: { props: Props; report: (what: string, value: unknown) => void }) {
  const [loaded, setLoaded] = useState<Loaded | null>(null);
  const [state, setState] = useState<MapState | null>(null);
  const [selection, setSelection] = useState<string[]>([]);
  const [picker, setPicker] = useState<{ x: number; y: number } | null>(null);
  const [table, setTable] = useState<MapTableData | null>(null);
  const [baseline, setBaseline] = useState<Uint16Array[]>([]);
  const [history, setHistory] = useState<{ undo: Step[]; redo: Step[] }>({ undo: [], redo: [] });
  const [mode, setMode] = useState<CanvasMode>("tiles");
  const space = tileIdSpace(props.engineType, loaded?.tileset);
  const [block, setBlock] = useState<TileBlock>(() => defaultTileBlock(props.engineType === "xp" ? "xp" : "vx"));

  useEffect(() => {
    void load(props.projectPath).then(
      (result) => {
        setLoaded(result);
        setState({ map: result.map, ghostMap: result.ghostMap });
        setTable(result.table);
        setBaseline(result.table.layers.map((layer) => layer.slice()));
        report("loaded", { width: result.table.width, height: result.table.height, layers: result.table.layersCount });
      },
      (error) => report("error", String(error)),
    );
  }, [props.projectPath, report]);

  useEffect(() => {
    window.__mapPage = {
      layers: () => (table ? table.layers.map((layer) => Array.from(layer)) : []),
      steps: () => ({ undo: history.undo.length, redo: history.redo.length }),
      events: () =>
        Object.fromEntries(
          Object.entries(state?.map.events ?? {}).map(([id, e]) => [id, { x: e.x, y: e.y, name: e.name }]),
        ),
      selection: () => selection,
    };
  }, [table, history, state, selection]);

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

  if (!loaded || !table || !state) return <div>loading</div>;
  const engine = { engine: props.engineType };
  const select = (ids: string[], leader: string | null) => {
    const next = leader !== null && ids.includes(leader) ? [leader, ...ids.filter((id) => id !== leader)] : ids;
    setSelection(next);
    report("select", next);
  };
  const changed = (map: MapState["map"], ghostMap = state.ghostMap) =>
    setState({ map: { ...map, events: { ...map.events } }, ghostMap });
  const remove = (ids: string[]) => {
    const ghostMap = deleteEventsFromDocument(loaded.doc, ids.map(Number), state.ghostMap);
    for (const id of ids) delete state.map.events[id];
    changed(state.map, ghostMap);
    setSelection((s) => s.filter((id) => !ids.includes(id)));
    report("delete", ids);
  };
  const copy = (ids: string[]) => {
    copyEventsToClipboard(ids.map((id) => state.map.events[id]).filter(Boolean), "Map001.yaml", 1, props.engineType);
    report("copy", ids);
  };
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
          mapData={state.map}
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
          selectedEventIds={selection}
          onSelectEvents={select}
          onMoveEvents={(moves, targetId, mode) => {
            if (moveMapEvents(state.map, loaded.doc, moves, targetId, mode, engine)) changed(state.map);
            report("move", { moves, targetId, mode });
          }}
          onEditEvent={(id) => report("edit", id)}
          onCreateEvent={(cell) => report("create", cell)}
          onCopyEvents={copy}
          onCutEvents={(ids) => {
            copy(ids);
            remove(ids);
          }}
          onPasteEvents={(cell) => {
            const result = pasteEventsIntoMap(
              state.map,
              loaded.doc,
              getEventClipboard(),
              cell,
              getEventClipboard()?.sourceMapFile === "Map001.yaml",
              { ...engine, ghostMap: state.ghostMap },
            );
            if (result.ok) {
              changed(state.map);
              select(
                result.events.map((e) => String(e.id)),
                null,
              );
            }
            report("paste", result.ok ? result.events.map((e) => [e.id, e.x, e.y]) : result.reason);
          }}
          onDeleteEvents={remove}
          onOpenTemplatePicker={(cell) => setPicker(cell)}
          onNavigateToTemplate={(mapId, eventId) => report("navigate", { mapId, eventId })}
          onSaveAsTemplate={(id) => report("saveAsTemplate", id)}
        />
      </div>
      <TemplatePicker
        isOpen={picker !== null}
        templates={props.templates ?? {}}
        targetCoords={picker}
        onSelectTemplate={(template) => {
          const event = placeTemplate(
            template,
            picker!,
            {
              doc: loaded.doc,
              events: state.map.events,
              ghostMap: state.ghostMap,
              map: { width: table.width, height: table.height },
            },
            props.engineType,
          );
          putEventInDocument(loaded.doc, event, engine);
          state.map.events[String(event.id)] = event;
          changed(state.map);
          select([String(event.id)], String(event.id));
          setPicker(null);
          report("placed", { id: event.id, name: event.name, x: event.x, y: event.y });
        }}
        onDeleteTemplate={() => {}}
        onClose={() => setPicker(null)}
      />
    </div>
  );
}

defineTestPage<Props>((props, report) => <MapPage props={props} report={report} />);
