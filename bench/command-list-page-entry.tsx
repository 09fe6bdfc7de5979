// Mounts the command list in a real browser for the command-list benchmark: `mount` renders
// synchronously and answers the milliseconds it took, layout included.
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import "../ui/foundation/i18n";
import "../ui/styles.css";
import { CommandList } from "../ui/events";

let root: Root | undefined;

function mount(list: unknown[]): number {
  root?.unmount();
  const host = document.getElementById("root")!;
  const start = performance.now();
  root = createRoot(host);
  flushSync(() => {
    root!.render(
      <div style={{ height: 640, display: "flex" }}>
        <CommandList list={list} context={{ engineType: "vxace" }} onChangeList={() => {}} className="flex-1" />
      </div>,
    );
  });
  void document.body.offsetHeight;
  return performance.now() - start;
}

function renderedRows(): number {
  return document.querySelectorAll("[data-line]").length;
}

(window as unknown as { commandListBench: unknown }).commandListBench = { mount, renderedRows };
