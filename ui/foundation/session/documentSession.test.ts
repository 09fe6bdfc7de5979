import "../page/i18n";
import { beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../host/services", async (original) => {
  const { fakeServices } = await import("../testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { checkWatchedFiles, forgetWatchedFiles } from "../host/outsideEdits";
import { project, resetProject } from "../testing/fakeProject";
import { DocumentSession, plugIntoShell } from "./documentSession";

const P = "/games/demo";
const FILE = "YAML/Actors.yaml";

beforeEach(() => {
  resetProject();
  forgetWatchedFiles();
  project.files.set(FILE, "a\n");
});

/** A step held open until `open`. */
function gate() {
  let open = () => {};
  const held = new Promise<void>((resolve) => (open = resolve));
  return { held, open };
}

function session() {
  const reports: boolean[] = [];
  return { reports, session: new DocumentSession(P, (dirty) => reports.push(dirty)) };
}

describe("a document session's save", () => {
  it.each([
    ["no edit while it runs: saved", false, false, [true, false]],
    ["an edit while it runs: that edit stays unsaved and is reported again", true, true, [true, true, true]],
  ])("%s", async (_name, editMeanwhile, dirty, reports) => {
    const { session: s, reports: heard } = session();
    s.edited();
    const step = gate();
    const saving = s.save(async () => {
      await step.held;
      return "done";
    });
    if (editMeanwhile) s.edited();
    step.open();
    expect(await saving).toBe("done");
    expect(s.isDirty()).toBe(dirty);
    expect(heard).toEqual(reports);
  });

  it("counts an edit back to the saved text as clean, but not while a save runs", async () => {
    const { session: s } = session();
    s.editedTo(false);
    s.editedTo(true);
    expect(s.isDirty()).toBe(false);
    s.editedTo(false);
    const step = gate();
    const saving = s.save(() => step.held);
    // Back at the text saved before, while the file is being written with another.
    s.editedTo(true);
    step.open();
    await saving;
    expect(s.isDirty()).toBe(true);
  });

  it("leaves the edits unsaved when it fails", async () => {
    const { session: s } = session();
    s.edited();
    await expect(s.save(async () => Promise.reject("disk full"))).rejects.toBe("disk full");
    expect(s.isDirty()).toBe(true);
  });

  it("starts at once when none runs, and after the running one otherwise", async () => {
    const { session: s } = session();
    const order: string[] = [];
    const step = gate();
    const first = s.save(async () => {
      order.push("first starts");
      await step.held;
      order.push("first ends");
    });
    expect(order).toEqual(["first starts"]);
    const second = s.save(async () => void order.push("second"));
    await Promise.resolve();
    expect(order).toEqual(["first starts"]);
    step.open();
    await Promise.all([first, second]);
    expect(order).toEqual(["first starts", "first ends", "second"]);
  });
});

describe("a document session's files", () => {
  it("writes over a file another program changed only when the user says so", async () => {
    const { session: s } = session();
    expect(await s.read(FILE)).toBe("a\n");
    project.files.set(FILE, "outside\n");
    project.confirmAnswer = false;
    expect(await s.write(FILE, "mine\n")).toBe("kept");
    expect(project.files.get(FILE)).toBe("outside\n");
  });

  it("lets the focus check reload the file while it holds no edits, and ask once it holds some", async () => {
    const { session: s } = session();
    await s.read(FILE);
    const reload = vi.fn();
    const overwrite = vi.fn(async () => {});
    const stop = s.watch(FILE, { reload, overwrite });
    project.files.set(FILE, "b\n");
    await checkWatchedFiles(P);
    expect(reload).toHaveBeenCalledWith("b\n");
    s.edited();
    project.files.set(FILE, "c\n");
    await checkWatchedFiles(P);
    expect(overwrite).toHaveBeenCalledTimes(1);
    stop();
  });
});

describe("plugging into the shell", () => {
  it("hands over the save and the history, and takes the history back", () => {
    const onRegisterSave = vi.fn();
    const onRegisterHistory = vi.fn();
    const save = async () => [FILE];
    const history = { undo: () => {}, redo: () => {} };
    const unplug = plugIntoShell({ onRegisterSave, onRegisterHistory }, save, history);
    expect(onRegisterSave).toHaveBeenCalledWith(save);
    expect(onRegisterHistory.mock.calls).toEqual([[history]]);
    unplug();
    expect(onRegisterHistory.mock.calls).toEqual([[history], [null]]);
  });
});
