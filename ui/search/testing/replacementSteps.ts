// The dialog's steps to a command replacement, as a user takes them: the replacement's command
// chosen from its picker and its first value typed.
import { fireEvent, screen, within } from "@testing-library/react";

/** Picks the replacement command by its code and types its first value. */
export function chooseReplacement(code: number, value: string): void {
  fireEvent.click(screen.getByTestId("replacement-command-picker"));
  fireEvent.click(screen.getByRole("option", { name: new RegExp(`\\[${code}\\]`) }));
  fireEvent.change(
    within(screen.getByTestId("replacement-rows")).getByPlaceholderText("New value (e.g. 1, Castle)..."),
    { target: { value } },
  );
}
