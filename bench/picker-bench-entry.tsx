// Mounts the data picker in a real browser for the event-command benchmark: `open` and `filter`
// render synchronously and answer the milliseconds they took, layout included.
import { flushSync } from "react-dom";
import "../ui/foundation/page/i18n";
import "../ui/styles.css";
import { DataPickerDialog } from "../ui/events";
import { mountTimed, settleLayout } from "./events-page-mount";

function open(count: number): number {
  const switches = [null, ...Array.from({ length: count }, (_, i) => (i % 3 === 0 ? `Quest flag ${i + 1}` : ""))];
  const context = { switches, onRenameSwitch: async () => {} };
  return mountTimed(
    <DataPickerDialog isOpen type="switch" selectedId={1} context={context} onSelect={() => {}} onClose={() => {}} />,
  );
}

function filter(text: string): number {
  const box = document.querySelector<HTMLInputElement>("input[placeholder]")!;
  const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")!.set!;
  const start = performance.now();
  flushSync(() => {
    setValue.call(box, text);
    box.dispatchEvent(new Event("input", { bubbles: true }));
  });
  settleLayout();
  return performance.now() - start;
}

function shownRows(): number {
  return document.querySelectorAll('[role="option"]').length;
}

(window as unknown as { pickerBench: unknown }).pickerBench = { open, filter, shownRows };
