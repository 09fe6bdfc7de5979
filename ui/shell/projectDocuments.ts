// What only an open project needs: its YAML lists and item counts. The shell loads this chunk with
// the first project, so that the welcome screen's script goes without the YAML library.
export { countItems, loadYamlLists, scriptCount } from "./projectLists";
