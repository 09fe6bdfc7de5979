// What the command-list benchmark times in Node, bundled as the page bundles it.
export {
  analyzeCommandList,
  deleteLine,
  duplicateLine,
  foldRanges,
  insertCommand,
  moveLine,
  normalizeCommandList,
} from "../ui/events";
export { foldEveryBlock, visibleLines } from "../ui/events/list/listView";
