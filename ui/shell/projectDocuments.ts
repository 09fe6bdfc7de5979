// What only an open project needs: its YAML documents, lists and the database tab's writes. The
// shell loads this chunk with the first project, so that the welcome screen's script goes
// without the YAML library.
export { parseYamlList, stringifyYamlDocument } from "../foundation/yamlList";
export { writeDatabaseChange } from "./databaseTab";
export { countItems, loadYamlLists, scriptCount } from "./projectLists";
