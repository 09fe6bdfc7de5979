// Mounts the data picker in a real browser for the event-command benchmark: `open` and `filter`
// render synchronously and answer the milliseconds they took, layout included.
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import "../ui/foundation/i18n";
import "../ui/styles.css";
import { DataPickerDialog } from "../ui/events";

let root: Root | undefined;

function settle(): void {
  void document.body.offsetHeight;
}

function open(count: number): number {
  const switches = [null, ...Array.from({ length: count }, (_, i) => (i % 3 === 0 ? `Quest flag ${i + 1}` : ""))];
  const context = { switches, onRenameSwitch: async () => {} };
  root?.unmount();
  const host = document.getElementById("root")!;
  const start = performance.now();
  root = createRoot(host);
  flushSync(() => {
    root!.render(
      <DataPickerDialog isOpen type="switch" selectedId={1} context={context} onSelect={() => {}} onClose={() => {}} />,
    );
  });
  settle();
  return performance.now() - start;
}

function filter(text: string): number {
  const box = document.querySelector<HTMLInputElement>("input[placeholder]")!;
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  const start = performance.now();
  flushSync(() => {
    setValue.call(box, text);
    box.dispatchEvent(new Event("input", { bubbles: true }));
  });
  settle();
  return performance.now() - start;
}

function shownRows(): number {
  return document.querySelectorAll('[role="option"]').length;
}

(window as unknown as { pickerBench: unknown }).pickerBench = { open, filter, shownRows };
