// What the template instance benchmark runs in the page: the page's real services and the map
// editor's template functions, bundled as the page bundles them.
import "../../ui/foundation/page/i18n";
import { listYamlFiles, readProjectFile, runRvpacker } from "../../ui/foundation/host";
import { deleteTemplate, findTemplateInstances, saveTemplate } from "../../ui/map/templates";
import { copiesInMapText } from "../../ui/map/templates/instanceScan";
import { mapFilesOf } from "../../ui/shell/projectLists";

declare global {
  interface Window {
    templateBench?: typeof bench;
  }
}

const bench = {
  copiesInMapText,
  deleteTemplate,
  findTemplateInstances,
  listYamlFiles,
  mapFilesOf,
  readProjectFile,
  runRvpacker,
  saveTemplate,
};
window.templateBench = bench;
