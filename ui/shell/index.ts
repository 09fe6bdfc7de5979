// The application shell: the page's mount, its root and the shapes of its tabs.

export { mountPage } from "./mountPage";
export type { StartPageHandover } from "./mountPage";
export { AppRoot } from "./AppRoot";
export type { CountKey, Counts, TabId } from "./shellTypes";
