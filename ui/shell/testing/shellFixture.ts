// Test stand-ins for the shell: the fake project the shell's tests start from, and a shell opened
// on it with an unsaved edit on the Actors tab, whose session is plugged in as the tab's screen
// plugs it in once shown.
import { DatabaseTabSession, type DatabaseTab } from "../../database";
import { project, resetProject } from "../../foundation/testing/fakeProject";
import { hostErrorText } from "../hostAnswers";
import { createShell, type Shell } from "../shell";

/** A project of one actor, Eric; no recent projects. */
export function setUpShellProject(): void {
  resetProject();
  localStorage.clear();
  project.files.set("YAML/Actors.yaml", "- null\n- id: 1\n  name: Eric\n");
}

/** Switches to a database tab and plugs its session in, as the tab's screen does once shown. */
export async function showTab(shell: Shell, tab: DatabaseTab): Promise<DatabaseTabSession> {
  await shell.screen.switchTab(tab);
  const session = new DatabaseTabSession({
    ...shell.screen.screenContract(shell.getState()),
    tab,
    describeError: hostErrorText,
  });
  session.plugIn();
  await session.load();
  return session;
}

/** A shell on the project with Eric renamed Erica, unsaved. */
export async function shellOnActors(): Promise<{ shell: Shell; actors: DatabaseTabSession }> {
  const shell = createShell();
  await shell.project.openProject("/p");
  const actors = await showTab(shell, "Actors");
  actors.changeItem(1, { name: "Erica" });
  return { shell, actors };
}
