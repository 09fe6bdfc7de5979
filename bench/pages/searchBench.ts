// What the search benchmark runs in Chromium: the measurements over the page's real services,
// bundled as the page bundles them.
import "../../ui/foundation/page/i18n";
import { measureSearch } from "./searchMeasure";

declare global {
  interface Window {
    searchBench?: { measureSearch: typeof measureSearch };
  }
}

window.searchBench = { measureSearch };
