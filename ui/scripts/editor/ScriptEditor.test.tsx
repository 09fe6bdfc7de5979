import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});
vi.mock("../code/CodeEditor", async () => ({
  CodeEditor: (await import("../testing/fakeCodeEditor")).FakeCodeEditor,
}));

import { checkWatchedFiles, errorText, type ScriptFileEntry } from "../../foundation/host";
import type { SaveHandler } from "../../foundation/session";
import { editWhileSaving, fakeServices, project, resetProject } from "../../foundation/testing/fakeProject";
import { ScriptEditor } from "./ScriptEditor";

beforeEach(resetProject);
afterEach(cleanup);

function entries(spec: Record<string, string>): ScriptFileEntry[] {
  return Object.entries(spec).map(([filename, text]) => {
    project.files.set(`Scripts/${filename}`, text);
    return { filename, is_empty: text === "" };
  });
}

function mount(scripts: ScriptFileEntry[]) {
  let save: SaveHandler | undefined;
  const onDirtyChange = vi.fn();
  render(
    <ScriptEditor
      projectPath="/p"
      scripts={scripts}
      onDirtyChange={onDirtyChange}
      onRegisterSave={(fn) => (save = fn)}
      describeError={errorText}
    />,
  );
  return { onDirtyChange, save: () => save!() };
}

const editorText = () => screen.findByTestId("code-editor");

describe("ScriptEditor", () => {
  it("with only separators hides them all, offers to show them and still selects the first", async () => {
    mount(entries({ "0001_A.rb": "", "0002_B.rb": "" }));
    expect(await editorText()).toHaveValue("");
    expect(screen.queryAllByRole("option")).toHaveLength(0);
    expect(screen.getByTestId("separator-toggle")).toHaveAttribute("title", "Show 2 empty separator scripts");
    expect(screen.getByText("0001_A.rb")).toBeInTheDocument();
  });

  it("filters by name and numbers the filtered list", async () => {
    mount(entries({ "0001_Cache.rb": "a", "0002_Game_Actor.rb": "b", "0004_Game_Map.rb": "c" }));
    await editorText();
    fireEvent.change(screen.getByPlaceholderText("Filter scripts..."), { target: { value: "game" } });
    const rows = screen.getAllByRole("option");
    expect(rows.map((row) => row.textContent)).toEqual(["0002_Game_Actor#1", "0004_Game_Map#2"]);
  });

  it("writes the changed script before reading the next one", async () => {
    mount(entries({ "0001_A.rb": "old a", "0002_B.rb": "b" }));
    fireEvent.change(await editorText(), { target: { value: "new a" } });
    expect(screen.getByTestId("modified-badge")).toHaveTextContent("Modified (Ctrl+S)");
    fireEvent.click(screen.getByText("0002_B"));
    await waitFor(() => expect(screen.getByTestId("code-editor")).toHaveValue("b"));
    expect(project.files.get("Scripts/0001_A.rb")).toBe("new a");
    const reads = fakeServices.readProjectFile.mock;
    const readOfB = reads.calls.findIndex(([, path]) => path === "Scripts/0002_B.rb");
    expect(fakeServices.writeProjectFile.mock.invocationCallOrder).toHaveLength(1);
    expect(fakeServices.writeProjectFile.mock.invocationCallOrder[0]).toBeLessThan(reads.invocationCallOrder[readOfB]);
  });

  it("keeps the selection and the edit when that write fails", async () => {
    mount(entries({ "0001_A.rb": "a", "0002_B.rb": "b" }));
    project.failWrites.add("Scripts/0001_A.rb");
    fireEvent.change(await editorText(), { target: { value: "edited" } });
    fireEvent.click(screen.getByText("0002_B"));
    await screen.findByText(/Failed to save: Failed to write Scripts\/0001_A.rb/);
    expect(screen.getByTestId("code-editor")).toHaveValue("edited");
    expect(screen.getByText("0001_A.rb")).toBeInTheDocument();
  });

  it("saves with the editor's own shortcut", async () => {
    const { onDirtyChange } = mount(entries({ "0001_A.rb": "a" }));
    const box = await editorText();
    fireEvent.change(box, { target: { value: "a2" } });
    fireEvent.keyDown(box, { key: "s", ctrlKey: true });
    await screen.findByText("Saved!");
    expect(project.files.get("Scripts/0001_A.rb")).toBe("a2");
    await waitFor(() => expect(onDirtyChange).toHaveBeenLastCalledWith(false));
  });

  it("never writes another script's text into a file that failed to read", async () => {
    const scripts = entries({ "0001_A.rb": "text of a", "0002_B.rb": "b" });
    project.files.delete("Scripts/0002_B.rb");
    const { save } = mount(scripts);
    await editorText();
    fireEvent.click(screen.getByText("0002_B"));
    await screen.findByText(/Failed to read script: File does not exist/);
    expect(screen.getByTestId("code-editor")).toHaveAttribute("readonly");
    await act(async () => {
      expect(await save()).toEqual([]);
    });
    expect(project.files.has("Scripts/0002_B.rb")).toBe(false);
  });
});

describe("ScriptEditor on its document session", () => {
  it("keeps an edit made while the save writes unsaved, and the next save writes it", async () => {
    const { onDirtyChange, save } = mount(entries({ "0001_A.rb": "a" }));
    fireEvent.change(await editorText(), { target: { value: "first" } });
    // Reported again, so that the shell, which saves, keeps its unsaved flag for it.
    let reportsBefore = 0;
    await editWhileSaving(save, () => {
      reportsBefore = onDirtyChange.mock.calls.length;
      fireEvent.change(screen.getByTestId("code-editor"), { target: { value: "second" } });
    });
    expect(onDirtyChange.mock.calls.slice(reportsBefore)).toContainEqual([true]);
    expect(project.files.get("Scripts/0001_A.rb")).toBe("first");
    expect(screen.getByTestId("modified-badge")).toBeInTheDocument();
    expect(onDirtyChange).toHaveBeenLastCalledWith(true);
    await act(async () => void (await save()));
    expect(project.files.get("Scripts/0001_A.rb")).toBe("second");
    expect(onDirtyChange).toHaveBeenLastCalledWith(false);
  });

  it.each<[string, string | null, boolean, string, number]>([
    ["no edits: shown again without a question", null, false, "outside", 0],
    ["edits, no: the disk's text is shown", "edited", false, "outside", 1],
    ["edits, yes: the edits are written over it", "edited", true, "edited", 1],
  ])("when the window regains focus after another program changed the script, %s", async (...row) => {
    const [, edit, yes, shown, asked] = row;
    mount(entries({ "0001_A.rb": "a" }));
    const box = await editorText();
    // The file is watched once its text is shown: a change before that is no outside change.
    await waitFor(() => expect(box).toHaveValue("a"));
    if (edit !== null) fireEvent.change(box, { target: { value: edit } });
    project.files.set("Scripts/0001_A.rb", "outside");
    project.confirmAnswer = yes;
    await act(() => checkWatchedFiles("/p"));
    await waitFor(() => expect(screen.getByTestId("code-editor")).toHaveValue(shown));
    expect(project.files.get("Scripts/0001_A.rb")).toBe(yes ? "edited" : "outside");
    expect(fakeServices.askYesNo).toHaveBeenCalledTimes(asked);
  });
});
