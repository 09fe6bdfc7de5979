import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import "../page/i18n";
import { clearProjectCaches } from "../host/services";
import { installFakeBridge, removeFakeBridge } from "../testing/fakeBridge";
import { AssetPicker } from "./AssetPicker";
import { filterAssetRows, isMidiOnly } from "./assetGroups";
import { IconPreview } from "./IconPreview";
import { moveIconSelection, iconGrid } from "./IconPicker";
import { playbackRate, playbackVolume } from "./audioPreview";

const P = "/games/demo";

beforeEach(() => {
  clearProjectCaches();
  installFakeBridge((cmd, args) => {
    if (cmd === "list_project_files") {
      const dir = args!.subDir as string;
      if (dir === "Graphics/Characters") return ["$Ghost.png", "Actor1.png", "Actor2.png"];
      if (dir === "Audio/SE") return ["Bell.mid", "Drum.mid", "Drum.ogg"];
      return [];
    }
    return "";
  });
});
afterEach(() => {
  cleanup();
  removeFakeBridge();
  vi.restoreAllMocks();
});

function openPicker(props: Partial<Parameters<typeof AssetPicker>[0]> = {}) {
  const onSelect = vi.fn();
  render(
    <AssetPicker
      isOpen
      onClose={() => {}}
      onSelect={onSelect}
      projectPath={P}
      assetType="character"
      engineType="vxace"
      {...props}
    />,
  );
  return onSelect;
}

describe("AssetPicker", () => {
  it("lists a value no folder holds first, as missing, and returns it unchanged", async () => {
    const onSelect = openPicker({ value: "Gone", characterIndex: 3, direction: 4, pattern: 0 });
    const rows = await screen.findAllByRole("option");
    expect(rows.map((r) => r.textContent)).toEqual([
      "(None)",
      "GoneMissing from project folder",
      expect.stringContaining("$Ghost"),
      expect.stringContaining("Actor1"),
      expect.stringContaining("Actor2"),
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Select" }));
    expect(onSelect).toHaveBeenCalledWith("Gone", { characterIndex: 3, direction: 4, pattern: 0 });
  });

  it("takes a value naming a file in another letter case for that file, not a missing one", async () => {
    const onSelect = openPicker({ value: "actor1" });
    const rows = await screen.findAllByRole("option");
    expect(rows.map((r) => r.textContent)).not.toContainEqual(expect.stringContaining("Missing from project folder"));
    expect(rows.filter((r) => r.getAttribute("aria-selected") === "true").map((r) => r.textContent)).toEqual([
      expect.stringContaining("Actor1"),
    ]);
    fireEvent.click(screen.getByRole("button", { name: "Select" }));
    expect(onSelect).toHaveBeenCalledWith("actor1", expect.anything());
  });

  it("keeps the character index below 8 on an eight-character sheet and resets it on a $ sheet", async () => {
    const onSelect = openPicker({ value: "Actor1", characterIndex: 5 });
    fireEvent.click(await screen.findByText("Actor2"));
    fireEvent.click(screen.getByRole("button", { name: "Select" }));
    expect(onSelect).toHaveBeenLastCalledWith("Actor2", { characterIndex: 5, direction: 2, pattern: 1 });
    cleanup();
    const again = openPicker({ value: "Actor1", characterIndex: 5 });
    fireEvent.click(await screen.findByText("$Ghost"));
    fireEvent.click(screen.getByRole("button", { name: "Select" }));
    expect(again).toHaveBeenLastCalledWith("$Ghost", { characterIndex: 0, direction: 2, pattern: 1 });
  });

  it("offers a custom name only when no file has it, ignoring case", async () => {
    const onSelect = openPicker();
    const filter = await screen.findByPlaceholderText("Search files...");
    fireEvent.change(filter, { target: { value: "actor1" } });
    expect(screen.queryByText(/Use custom name/)).toBeNull();
    fireEvent.change(filter, { target: { value: "  Hero  " } });
    fireEvent.doubleClick(screen.getByText('Use custom name "Hero"'));
    expect(onSelect).toHaveBeenCalledWith("Hero", expect.objectContaining({ characterIndex: 0 }));
  });

  it("shows the MIDI notice for a MIDI-only sound and plays the OGG of a mixed one", async () => {
    const played: Array<{ src: string; volume: number; rate: number }> = [];
    vi.spyOn(window.HTMLMediaElement.prototype, "pause").mockImplementation(() => {});
    vi.spyOn(window.HTMLMediaElement.prototype, "play").mockImplementation(function (this: HTMLMediaElement) {
      played.push({ src: this.src, volume: this.volume, rate: this.playbackRate });
      return Promise.resolve();
    });
    installFakeBridge((cmd, args) => {
      if (cmd === "list_project_files") return args!.subDir === "Audio/SE" ? ["Bell.mid", "Drum.mid", "Drum.ogg"] : [];
      return "T2dn";
    });
    openPicker({ assetType: "se", pitch: 150, volume: 0 });
    const [bell, drum] = await screen.findAllByTitle("Preview");
    await act(async () => fireEvent.click(bell));
    expect(screen.getByText("MIDI preview not supported in browser")).toBeInTheDocument();
    expect(played).toHaveLength(0);
    await act(async () => fireEvent.click(drum));
    expect(screen.queryByText("MIDI preview not supported in browser")).toBeNull();
    await waitFor(() => expect(played).toHaveLength(1));
    expect(played[0]).toEqual({ src: "data:audio/ogg;base64,T2dn", volume: 0, rate: 1.5 });
  });

  it("filters rows and tells MIDI-only groups", () => {
    const groups = [
      { name: "Town", extensions: ["MID", "OGG"], primaryRelativePath: "Audio/BGM/Town.ogg", subDirs: [] },
      { name: "Rain", extensions: ["MID"], primaryRelativePath: "Audio/BGS/Rain.mid", subDirs: [] },
    ];
    expect(filterAssetRows(groups, "  ra ").shown.map((g) => g.name)).toEqual(["Rain"]);
    expect(filterAssetRows(groups, "rain").offerCustom).toBe(false);
    expect(groups.map(isMidiOnly)).toEqual([false, true]);
  });
});

describe("icons and levels", () => {
  it.each<[number, string, number, number]>([
    [250, "ArrowDown", 256, 255],
    [255, "ArrowRight", 256, 255],
    [3, "ArrowUp", 256, 0],
    [20, "ArrowLeft", 256, 19],
  ])("from icon %i, %s selects within %i icons", (index, key, count, expected) => {
    expect(moveIconSelection(index, key, count)).toBe(expected);
  });

  it("counts icons of a sheet and scales levels for playback", () => {
    expect(iconGrid({ width: 384, height: 384 })).toMatchObject({ cell: 24, rows: 16, count: 256, shownCell: 36 });
    expect(iconGrid({ width: 512, height: 64 })).toMatchObject({ cell: 32, rows: 2, count: 32, shownCell: 32 });
    expect(iconGrid(null).count).toBe(16);
    expect([playbackRate(150), playbackRate(10), playbackVolume(0), playbackVolume(250)]).toEqual([1.5, 0.5, 0, 1]);
  });

  it.each<[number, string | undefined, string]>([
    [0, "AAAA", "—"],
    [5, undefined, "5"],
  ])("IconPreview of index %i with sheet %s shows %s", (index, sheet, text) => {
    render(<IconPreview iconIndex={index} iconSetBase64={sheet} />);
    expect(screen.getByText(text)).toBeInTheDocument();
  });
});
