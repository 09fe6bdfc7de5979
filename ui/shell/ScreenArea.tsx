// Shows the current tab's screen from the screen list, with the screen contract.
import { Fragment } from "react";
import { PlaceholderScreen } from "./PlaceholderScreen";
import { screenFor } from "./screenList";
import type { ShellController, ShellState } from "./shellController";

export function ScreenArea({ state, shell }: { state: ShellState; shell: ShellController }) {
  const tab = state.currentTab;
  const entry = screenFor(tab);
  // A screen is created afresh for another project, after files were replaced, and per tab.
  const key = `${state.projectPath}#${state.screenGeneration}#${tab}`;
  const contract = shell.screenContract(state);
  return (
    <Fragment key={key}>
      {entry.render ? entry.render({ tab, state, shell, contract }) : <PlaceholderScreen labelKey={entry.labelKey} />}
    </Fragment>
  );
}
