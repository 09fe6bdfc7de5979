// What the search benchmark runs in the page: the page's real services and the search, bundled as
// the page bundles them.
import "../../ui/foundation/i18n";
import { listYamlFiles, readProjectFile, runRvpacker } from "../../ui/foundation";
import { mapFilesOf } from "../../ui/shell/projectLists";
import * as search from "../../ui/search";

declare global {
  interface Window {
    searchBench?: typeof bench;
  }
}

const bench = { ...search, listYamlFiles, readProjectFile, runRvpacker, mapFilesOf };
window.searchBench = bench;
