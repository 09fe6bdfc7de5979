// What the held index's benchmark runs in Chromium.
import "../../ui/foundation/page/i18n";
import { measureHeld } from "./heldMeasure";

declare global {
  interface Window {
    heldBench?: { measureHeld: typeof measureHeld };
  }
}

window.heldBench = { measureHeld };
