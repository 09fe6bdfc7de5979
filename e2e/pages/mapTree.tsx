// Mounts the map tree and the map properties dialog on a project, wired as a map screen wires
// them: every refused or failed MapInfos write is shown and reported as "error".
import { useMemo, useState } from "react";
import {
  MapPropertiesDialog,
  MapTreePanel,
  buildMapTree,
  mapIdOfFile,
  mapInfoEditsOf,
  useMapInfos,
  useMapTree,
} from "../../ui/map";
import type { MapTreeNode } from "../../ui/map";
import { defineTestPage } from "./lib/testPage";

interface Props {
  projectPath: string;
  mapFiles: string[];
  engineType: string;
}

function TreeAndDialog({ props, report }: { props: Props; report: (what: string, value: unknown) => void }) {
  const infos = useMapInfos(props.projectPath);
  const [selected, setSelected] = useState<string | null>(props.mapFiles[0] ?? null);
  const [error, setError] = useState("");
  const [dialogOpen, setDialogOpen] = useState(false);
  const plain = infos.source.plain;

  const shown = (promise: Promise<void>) =>
    promise.then(
      () => setError(""),
      (failure: unknown) => {
        setError(String(failure));
        report("error", String(failure));
        throw failure;
      },
    );

  const tree = useMapTree({
    mapFiles: props.mapFiles,
    mapInfos: plain,
    selectedMap: selected,
    onSelectMap: setSelected,
    onToggleFold: (id) => void shown(infos.toggleFold(id)).catch(() => {}),
    onReparentMap: (id, parentId) => void shown(infos.reparent(id, parentId)).catch(() => {}),
  });
  // Every map of the tree, named as the tree names it.
  const maps = useMemo(() => {
    const all: { id: number; name: string }[] = [];
    const walk = (nodes: MapTreeNode[]) =>
      nodes.forEach((node) => (all.push({ id: node.id, name: node.name }), walk(node.children)));
    walk(buildMapTree(props.mapFiles, plain));
    return all.sort((a, b) => a.id - b.id);
  }, [props.mapFiles, plain]);
  const mapId = selected ? mapIdOfFile(selected) : 0;
  const mapName = maps.find((map) => map.id === mapId)?.name;

  return (
    <div className="flex h-screen">
      <MapTreePanel {...tree} />
      <div className="flex flex-col gap-2 p-4 text-xs">
        <span data-testid="selected">{selected}</span>
        <span data-testid="source-state">{infos.source.state}</span>
        <output data-testid="tree-error">{error}</output>
        <button type="button" onClick={() => setDialogOpen(true)}>
          Open properties
        </button>
      </div>
      <MapPropertiesDialog
        isOpen={dialogOpen}
        onClose={() => setDialogOpen(false)}
        projectPath={props.projectPath}
        mapId={mapId}
        mapName={mapName}
        mapData={{ width: 25, height: 19 }}
        engineType={props.engineType}
        mapInfos={plain}
        mapList={maps}
        onSave={async (values) => {
          report("save", values);
          const edits = mapInfoEditsOf(mapId, values, mapName, plain);
          if (edits.length > 0) await shown(infos.writeFields(edits));
        }}
      />
    </div>
  );
}

defineTestPage<Props>((props, report) => <TreeAndDialog props={props} report={report} />);
