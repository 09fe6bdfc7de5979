// What the template instance benchmark runs in Chromium: the measurements over the page's real
// services, bundled as the page bundles them.
import "../../ui/foundation/page/i18n";
import { measureTemplates } from "./templateMeasure";

declare global {
  interface Window {
    templateBench?: { measureTemplates: typeof measureTemplates };
  }
}

window.templateBench = { measureTemplates };
