// What the search dialog benchmark runs in the page: the dialog over the page's real services, a
// keystroke timed to the next frame, frame times while scrolling its results, and a replacement
// with the heap sampled while it runs.
import { createRoot } from "react-dom/client";
import "../../ui/foundation/page/i18n";
import { listYamlFiles, runRvpacker } from "../../ui/foundation/host";
import { mapFilesOf } from "../../ui/shell/projectLists";
import { GlobalSearchDialog, findAssetUsages, loadSearchIndex, replaceAssets } from "../../ui/search";
import "./searchDialogBench.css";
import { scrollFrames } from "./scrollFrames";

const nextFrame = () =>
  new Promise<number>((resolve) => requestAnimationFrame(() => setTimeout(() => resolve(performance.now()))));
const heap = () => (performance as Performance & { memory?: { usedJSHeapSize: number } }).memory?.usedJSHeapSize ?? NaN;

const bench = {
  projectPath: "",
  mapFiles: [] as string[],

  async open(projectPath: string): Promise<number> {
    await runRvpacker("unpack", projectPath);
    bench.projectPath = projectPath;
    bench.mapFiles = mapFilesOf(await listYamlFiles(projectPath));
    const start = performance.now();
    createRoot(document.getElementById("root")!).render(
      <GlobalSearchDialog
        isOpen
        onClose={() => {}}
        projectPath={projectPath}
        mapFiles={bench.mapFiles}
        engineType="vxace"
        initialFilter={null}
        onNavigate={() => {}}
      />,
    );
    await loadSearchIndex(projectPath, bench.mapFiles, "vxace");
    await nextFrame();
    return performance.now() - start;
  },

  /** Sets a field's text as typing does; the time until the frame after React's update. */
  async type(testId: string, text: string): Promise<number> {
    const input = document.querySelector<HTMLInputElement>(`[data-testid="${testId}"]`)!;
    const start = performance.now();
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!.call(input, text);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    return (await nextFrame()) - start;
  },

  scrollFrames(frames: number, step: number): Promise<number[]> {
    return scrollFrames(document.querySelector<HTMLElement>("[data-testid=search-results]")!, frames, step);
  },

  /** Replaces `count` uses of an asset name, spread over every file that has one. */
  async replace(name: string, newName: string, count: number) {
    const index = await loadSearchIndex(bench.projectPath, bench.mapFiles, "vxace");
    const hits = findAssetUsages(index, name, true);
    const every = hits.length / count;
    const targets = Array.from({ length: Math.min(count, hits.length) }, (_, i) => hits[Math.floor(i * every)]);
    const files = new Set(targets.map((hit) => hit.mapFile ?? "CommonEvents.yaml")).size;
    (globalThis as { gc?: () => void }).gc?.();
    const before = heap();
    let peak = before;
    const sampler = setInterval(() => (peak = Math.max(peak, heap())), 10);
    const start = performance.now();
    const outcome = await replaceAssets(bench.projectPath, targets, name, newName, true, { engineType: "vxace" });
    const time = performance.now() - start;
    clearInterval(sampler);
    (globalThis as { gc?: () => void }).gc?.();
    const left = heap() - before;
    return {
      time,
      targets: targets.length,
      files,
      changed: outcome.successCount,
      errors: outcome.errors.length,
      heapGrowth: peak - before,
      heapLeft: left,
    };
  },
};

(window as Window & { searchDialogBench?: typeof bench }).searchDialogBench = bench;
