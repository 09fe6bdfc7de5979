import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { useState } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { project, resetProject } from "../../foundation/testing/fakeProject";
import { MAP_INFOS_PATH } from "./mapInfosFile";
import { MapTreePanel } from "./MapTreePanel";
import { useMapInfos } from "./useMapInfos";
import { useMapTree } from "./useMapTree";

const FILES = ["Map001.yaml", "Map002.yaml", "Map003.yaml", "Map004.yaml"];
const INFOS = `1: !ruby/object:RPG::MapInfo
  name: World
  parent_id: 0
  order: 1
  expanded: true
2: !ruby/object:RPG::MapInfo
  name: Town
  parent_id: 1
  order: 2
  expanded: true
3: !ruby/object:RPG::MapInfo
  name: Inn
  parent_id: 2
  order: 3
  expanded: true
`;

// Wired as a screen wires the tree: failures are shown, the tree stays as the file is.
function Harness({ files = FILES, first = "Map001.yaml" }: { files?: string[]; first?: string }) {
  const infos = useMapInfos("/p");
  const [selected, setSelected] = useState<string | null>(first);
  const [error, setError] = useState("");
  const report = (promise: Promise<void>) =>
    promise.then(
      () => setError(""),
      (e) => setError(String(e)),
    );
  const tree = useMapTree({
    mapFiles: files,
    mapInfos: infos.source.plain,
    selectedMap: selected,
    onSelectMap: setSelected,
    onToggleFold: (id) => void report(infos.toggleFold(id)),
    onReparentMap: (id, parentId) => void report(infos.reparent(id, parentId)),
  });
  return (
    <>
      <MapTreePanel {...tree} />
      <output data-testid="error">{error}</output>
    </>
  );
}

function listed(): string[] {
  return screen.queryAllByRole("treeitem").map((row) => `${row.getAttribute("aria-level")}:${row.dataset.mapId}`);
}

function row(id: number): HTMLElement {
  return screen.getAllByRole("treeitem").find((item) => item.dataset.mapId === String(id))!;
}

function dataTransfer() {
  const data = new Map<string, string>();
  return {
    setData: (type: string, value: string) => data.set(type, value),
    getData: (type: string) => data.get(type) ?? "",
    effectAllowed: "",
    dropEffect: "",
  };
}

async function mount() {
  project.files.set(MAP_INFOS_PATH, INFOS);
  render(<Harness />);
  await waitFor(() => expect(listed()).toEqual(["1:1", "2:2", "3:3", "1:4"]));
}

beforeEach(resetProject);
afterEach(cleanup);

describe("MapTreePanel", () => {
  it("folds with the button and the arrow keys, and moves to the parent with ←", async () => {
    await mount();
    fireEvent.click(within(row(2)).getByTitle("Collapse"));
    await waitFor(() => expect(listed()).toEqual(["1:1", "2:2", "1:4"]));
    expect(project.files.get(MAP_INFOS_PATH)).toContain("name: Town\n  parent_id: 1\n  order: 2\n  expanded: false");

    const list = screen.getByRole("tree");
    fireEvent.click(row(2));
    fireEvent.keyDown(list, { key: "ArrowRight" });
    await waitFor(() => expect(listed()).toEqual(["1:1", "2:2", "3:3", "1:4"]));
    fireEvent.keyDown(list, { key: "ArrowDown" });
    expect(row(3)).toHaveAttribute("aria-selected", "true");
    fireEvent.keyDown(list, { key: "ArrowLeft" });
    expect(row(2)).toHaveAttribute("aria-selected", "true");
  });

  it("searches with ancestors and says when nothing matches", async () => {
    await mount();
    fireEvent.click(within(row(1)).getByTitle("Collapse"));
    await waitFor(() => expect(listed()).toEqual(["1:1", "1:4"]));
    const search = screen.getByPlaceholderText("Search by name or ID...");
    fireEvent.change(search, { target: { value: "inn" } });
    expect(listed()).toEqual(["1:1", "2:2", "3:3"]);
    fireEvent.change(search, { target: { value: "nowhere" } });
    expect(screen.getByText("No maps found.")).toBeInTheDocument();
  });

  it("refuses a drop on the dragged map's own descendant and moves a map to the root", async () => {
    await mount();
    const transfer = dataTransfer();
    fireEvent.dragStart(row(2), { dataTransfer: transfer });
    expect(transfer.getData("text/plain")).toBe("2");
    for (const id of [2, 3]) {
      const over = fireEvent.dragOver(row(id), { dataTransfer: transfer });
      expect(over).toBe(true);
      fireEvent.drop(row(id), { dataTransfer: transfer });
    }
    expect(project.log).toEqual([]);

    expect(fireEvent.dragOver(row(4), { dataTransfer: transfer })).toBe(false);
    fireEvent.drop(screen.getByText("Move to Root"), { dataTransfer: transfer });
    await waitFor(() => expect(listed()).toEqual(["1:1", "1:2", "2:3", "1:4"]));
    expect(screen.queryByText("Move to Root")).toBeNull();
    expect(project.files.get(MAP_INFOS_PATH)).toContain("name: Town\n  parent_id: 0\n");
  });

  it("drops onto another map, unfolding it", async () => {
    await mount();
    fireEvent.click(within(row(1)).getByTitle("Collapse"));
    await waitFor(() => expect(listed()).toEqual(["1:1", "1:4"]));
    const transfer = dataTransfer();
    fireEvent.dragStart(row(4), { dataTransfer: transfer });
    fireEvent.drop(row(1), { dataTransfer: transfer });
    await waitFor(() => expect(listed()).toEqual(["1:1", "2:2", "3:3", "2:4"]));
  });

  it("keeps the tree as it was when the write fails, and reports it", async () => {
    await mount();
    project.failWrites.add(MAP_INFOS_PATH);
    fireEvent.click(within(row(2)).getByTitle("Collapse"));
    await waitFor(() => expect(screen.getByTestId("error")).toHaveTextContent(/Permission denied/));
    expect(listed()).toEqual(["1:1", "2:2", "3:3", "1:4"]);
    expect(project.files.get(MAP_INFOS_PATH)).toBe(INFOS);
  });

  it("writes quick folds one after another, each on the last one's result", async () => {
    await mount();
    await act(async () => {
      fireEvent.click(within(row(2)).getByTitle("Collapse"));
      fireEvent.click(within(row(1)).getByTitle("Collapse"));
    });
    await waitFor(() => expect(listed()).toEqual(["1:1", "1:4"]));
    const written = project.files.get(MAP_INFOS_PATH)!;
    expect(written.match(/expanded: false/g)).toHaveLength(2);
  });

  it("lays out only the rows near the view, and brings the selected row into it", async () => {
    project.files.set(MAP_INFOS_PATH, INFOS);
    const files = Array.from({ length: 300 }, (_, i) => `Map${String(i + 1).padStart(3, "0")}.yaml`);
    render(<Harness files={files} first="Map250.yaml" />);
    await waitFor(() => expect(row(250)).toHaveAttribute("aria-selected", "true"));
    const shown = () => listed().map((entry) => Number(entry.split(":")[1]));
    expect(shown().length).toBeLessThan(100);
    expect(shown()).not.toContain(1);

    const list = screen.getByRole("tree");
    const cases: Array<[key: string, selected: number]> = [
      ["Home", 1],
      ["ArrowDown", 2],
      ["End", 300],
      ["ArrowUp", 299],
    ];
    for (const [key, selected] of cases) {
      fireEvent.keyDown(list, { key });
      await waitFor(() => expect(row(selected)).toHaveAttribute("aria-selected", "true"));
      expect(shown().length).toBeLessThan(100);
    }
  });
});
