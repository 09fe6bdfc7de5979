// A map tree of many maps, all unfolded, in a window-high panel: the benchmark scrolls it and
// reads the frame times back from window.__scrollFrames.
import { createRoot } from "react-dom/client";
import "../../ui/foundation/page/i18n";
import { MapTreePanel, useMapTree } from "../../ui/map";
import type { MapInfosPlain } from "../../ui/map";
import "./mapTreeScroll.css";
import { scrollFrames } from "./scrollFrames";

declare global {
  interface Window {
    __scrollFrames?: (count: number, step: number) => Promise<number[]>;
  }
}

const count = Number(new URLSearchParams(location.search).get("maps") ?? 999);
const mapInfos: MapInfosPlain = {};
for (let id = 1; id <= count; id++) {
  mapInfos[id] = { name: `Town ${id}`, parent_id: id <= 9 ? 0 : Math.floor(id / 10), order: id, expanded: true };
}
const files = Array.from({ length: count }, (_, i) => `Map${String(i + 1).padStart(3, "0")}.yaml`);

function Tree() {
  const tree = useMapTree({
    mapFiles: files,
    mapInfos,
    selectedMap: files[0],
    onSelectMap: () => {},
    onToggleFold: () => {},
    onReparentMap: () => {},
  });
  return (
    <div className="flex h-screen">
      <MapTreePanel {...tree} />
    </div>
  );
}

createRoot(document.getElementById("root")!).render(<Tree />);

window.__scrollFrames = (frames, step) =>
  scrollFrames(document.querySelector<HTMLElement>("[role=tree]")!, frames, step);
