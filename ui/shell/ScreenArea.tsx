// Shows the current tab's screen from the screen list, with the screen contract.
import { Fragment, useEffect } from "react";
import { PlaceholderScreen } from "./PlaceholderScreen";
import { screenFor } from "./screenList";
import type { Shell } from "./shell";
import type { ShellState } from "./shellState";

/** Reports a screen that does not report itself as drawn in the frame after it is shown. */
function DrawnOnceShown({ onDrawn }: { onDrawn: () => void }) {
  useEffect(() => {
    const frame = requestAnimationFrame(() => onDrawn());
    return () => cancelAnimationFrame(frame);
  }, [onDrawn]);
  return null;
}

export function ScreenArea({ state, shell }: { state: ShellState; shell: Shell }) {
  const tab = state.currentTab;
  const entry = screenFor(tab);
  // A screen is created afresh for another project, after files were replaced, and per tab.
  const key = `${state.projectPath}#${state.screenGeneration}#${tab}`;
  const contract = shell.screen.screenContract(state);
  return (
    <Fragment key={key}>
      {entry.render ? entry.render({ tab, state, shell, contract }) : <PlaceholderScreen labelKey={entry.labelKey} />}
      {!(entry.render && entry.reportsDrawn) && <DrawnOnceShown onDrawn={contract.onDrawn} />}
    </Fragment>
  );
}
