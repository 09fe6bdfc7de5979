// What only an open project shows: the sidebar, the screens and the search dialog. The root loads
// this chunk when a project opens, so that the welcome screen's script holds none of the editors.
export { AppSidebar } from "./AppSidebar";
export { ScreenArea } from "./ScreenArea";
export { firstScreenReads, prepareFirstScreen } from "./screenList";
export { forgetSearchSource, GlobalSearchDialog, loadSearchSource } from "../search";
