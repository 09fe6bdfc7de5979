// The application shell's objects, wired as the root uses them: the state it draws, the toast,
// the shown screen, the search navigation, the open project's lists, the conversion and
// playtests, and the opening of projects. Each is its own concern; the root and the actions
// (actions.ts) call the one a user's action belongs to.
import { ProjectFiles } from "./projectFiles";
import { ProjectOpening, type OpeningOptions } from "./projectOpening";
import { ProjectSync } from "./projectSync";
import { SearchNavigation } from "./searchNavigation";
import { ShellNotices } from "./shellNotices";
import { ShellStore, type ShellState } from "./shellState";
import { ShownScreen } from "./shownScreen";

export interface Shell {
  getState: () => ShellState;
  subscribe: (listener: () => void) => () => void;
  notices: ShellNotices;
  screen: ShownScreen;
  navigation: SearchNavigation;
  files: ProjectFiles;
  sync: ProjectSync;
  project: ProjectOpening;
}

export function createShell(options: OpeningOptions = {}): Shell {
  const store = new ShellStore();
  const notices = new ShellNotices(store);
  const screen = new ShownScreen(store, notices);
  const navigation = new SearchNavigation(store, screen);
  const files = new ProjectFiles(store, screen, navigation);
  const sync = new ProjectSync(store, notices, screen, files);
  const project = new ProjectOpening({ store, notices, screen, files, sync }, options);
  return { getState: store.getState, subscribe: store.subscribe, notices, screen, navigation, files, sync, project };
}
