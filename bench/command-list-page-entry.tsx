// Mounts the command list in a real browser for the command-list benchmark: `mount` renders
// synchronously and answers the milliseconds it took, layout included.
import "../ui/foundation/page/i18n";
import "../ui/styles.css";
import { CommandList } from "../ui/events";
import { mountTimed } from "./events-page-mount";

function mount(list: unknown[]): number {
  return mountTimed(
    <div style={{ height: 640, display: "flex" }}>
      <CommandList list={list} context={{ engineType: "vxace" }} onChangeList={() => {}} className="flex-1" />
    </div>,
  );
}

function renderedRows(): number {
  return document.querySelectorAll("[data-line]").length;
}

(window as unknown as { commandListBench: unknown }).commandListBench = { mount, renderedRows };
