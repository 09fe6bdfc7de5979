// Test harness for the screens over System.yaml: mounts one on the in-memory project with the
// shell's side of the screen contract recorded.
import { act, render, waitFor } from "@testing-library/react";
import type { ReactElement } from "react";
import { project } from "../../foundation/testing/fakeProject";
import type { SaveHandler, SavedFiles } from "../../foundation/session";

export const SYSTEM = "YAML/System.yaml";

export interface ScreenProps {
  projectPath: string;
  onDirtyChange: (dirty: boolean) => void;
  onRegisterSave: (save: SaveHandler) => void;
}

export async function mountSystemScreen(screen: (props: ScreenProps) => ReactElement, text: string | null) {
  if (text !== null) project.files.set(SYSTEM, text);
  const dirty: boolean[] = [];
  let save: SaveHandler = async () => undefined;
  const rendered = render(
    screen({
      projectPath: "/project",
      onDirtyChange: (value) => dirty.push(value),
      onRegisterSave: (fn) => (save = fn),
    }),
  );
  // Loaded once the fields take input, or the notice says why they do not.
  await waitFor(() => {
    const fieldset = rendered.container.querySelector("fieldset");
    if (fieldset?.disabled && !rendered.container.querySelector('[data-testid="system-not-loaded"]'))
      throw new Error("loading");
  });
  return {
    ...rendered,
    dirty,
    /** The shell's save: what it answers. */
    save: async (): Promise<SavedFiles | void> => {
      let answer: SavedFiles | void = undefined;
      await act(async () => {
        answer = await save();
      });
      return answer;
    },
    saveHandler: () => save,
    file: () => project.files.get(SYSTEM),
  };
}
