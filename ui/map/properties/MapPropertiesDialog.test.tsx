import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Mock } from "vitest";

vi.mock("../../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});

import { fakeServices, resetProject } from "../../foundation/testing/fakeProject";
import { MapPropertiesDialog } from "./MapPropertiesDialog";
import type { MapPropertiesDialogProps } from "./MapPropertiesDialog";
import { fieldVisibility, handOver, parentChoices, readWhole, startForm } from "./mapProperties";
import type { MapPropertiesValues, NumberField } from "./mapProperties";
import { findParallaxPreview } from "./parallaxPreview";

const readBase64 = fakeServices.readFileBase64 as unknown as Mock<
  (projectPath: string, path: string) => Promise<string>
>;

beforeEach(resetProject);
afterEach(() => {
  cleanup();
  readBase64.mockReset();
});

const INFOS = {
  1: { name: "World", parent_id: 0 },
  2: { name: "Town", parent_id: 1 },
  3: { name: "Inn", parent_id: 2 },
  4: { name: "Cave", parent_id: 0 },
};
const MAPS = [1, 2, 3, 4].map((id) => ({ id, name: INFOS[id as 1].name }));

describe("map properties values", () => {
  it.each<[NumberField, string, number]>([
    ["size", "0", 1],
    ["size", "", 1],
    ["size", "abc", 1],
    ["size", "501", 500],
    ["size", "12.7", 12],
    ["scroll", "-40", -32],
    ["scroll", "x", 0],
    ["encounter", "", 30],
    ["encounter", "1000", 999],
    ["pitch", "20", 50],
  ])("a typed %s of %j is kept as %d", (field, text, expected) => {
    expect(readWhole(text, field)).toBe(expected);
  });

  it.each<[string, string, Record<string, unknown>[], Record<string, unknown>, boolean, boolean]>([
    ["XP without tilesets or display name", "xp", [], { width: 20 }, false, false],
    ["XP with tilesets", "xp", [{ id: 1, name: "Plains" }], {}, true, true],
    ["VX with a display name key", "vx", [], { display_name: "" }, true, false],
    ["VX Ace", "vxace", [], {}, true, false],
  ])("%s shows display name %s and tileset %s", (_name, engine, tilesets, map, displayName, tileset) => {
    const shown = fieldVisibility(engine, tilesets, map);
    expect(shown).toEqual({ displayName, tileset });
    const values = handOver(7, startForm(7, "x", map, {}), shown);
    expect("display_name" in values).toBe(displayName);
    expect("tileset_id" in values).toBe(tileset);
  });

  it("hands over trimmed texts, a default name for a blank one, and sounds within range", () => {
    const form = startForm(
      7,
      "   ",
      { note: " n ", parallax_name: " Sky ", bgm: { name: " Town ", volume: 140, pitch: 20 } },
      {},
    );
    const values = handOver(7, form, { displayName: true, tileset: false });
    expect(values).toMatchObject({
      name: "Map007",
      note: "n",
      parallax_name: "Sky",
      display_name: "",
      bgm: { name: "Town", volume: 100, pitch: 50 },
      bgs: { name: "", volume: 100, pitch: 100 },
      width: 20,
      height: 15,
      encounter_step: 30,
      parallax_show: true,
      parent_id: 0,
    });
  });

  it("never offers the map itself or a map below it as its parent", () => {
    expect(parentChoices(2, MAPS, INFOS).map((map) => map.id)).toEqual([1, 4]);
    expect(parentChoices(1, MAPS, INFOS).map((map) => map.id)).toEqual([4]);
  });

  it("previews a parallax found only under Panoramas, as the MIME type of its suffix", async () => {
    readBase64.mockImplementation(async (_p, path) => {
      if (path === "Graphics/Panoramas/Sky.jpg") return "/9j/sky";
      if (path.startsWith("Graphics/Parallaxes/")) throw "File does not exist";
      return "";
    });
    await expect(findParallaxPreview("/p", "Sky")).resolves.toBe("data:image/jpeg;base64,/9j/sky");
    expect(readBase64.mock.calls.map((call) => call[1]).slice(0, 3)).toEqual([
      "Graphics/Parallaxes/Sky",
      "Graphics/Parallaxes/Sky.png",
      "Graphics/Parallaxes/Sky.PNG",
    ]);
    await expect(findParallaxPreview("/p", "Nowhere")).resolves.toBeNull();
  });
});

function dialog(overrides: Partial<MapPropertiesDialogProps> = {}) {
  const onSave = vi.fn<(values: MapPropertiesValues) => Promise<void>>(async () => {});
  const onClose = vi.fn();
  const props: MapPropertiesDialogProps = {
    isOpen: true,
    onClose,
    projectPath: "/p",
    mapId: 2,
    mapName: "Town",
    mapData: { width: 20, height: 15, parallax_name: "Sky" },
    engineType: "vxace",
    mapInfos: INFOS,
    mapList: MAPS,
    onSave,
    ...overrides,
  };
  render(<MapPropertiesDialog {...props} />);
  return { onSave, onClose };
}

describe("MapPropertiesDialog", () => {
  it("keeps a typed width of 0 as 1, warns of the resize and hands over the values", async () => {
    const { onSave, onClose } = dialog();
    const width = screen.getByLabelText("Width");
    fireEvent.change(width, { target: { value: "0" } });
    expect(width).toHaveValue(1);
    expect(screen.getByText(/Resizing from 20 × 15 to 1 × 15/)).toBeInTheDocument();
    expect(screen.getByText("Total: 15 tiles (32 × 480 px)")).toBeInTheDocument();
    expect(screen.getByTestId("parallax-dot")).toBeInTheDocument();
    fireEvent.click(screen.getByRole("button", { name: "Save Properties" }));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(onSave.mock.calls[0][0]).toMatchObject({ name: "Town", width: 1, height: 15, parent_id: 1 });
  });

  it("shows Applying... while saving, and on failure the error, staying open", async () => {
    let fail: (reason: string) => void = () => {};
    const { onClose } = dialog({ onSave: () => new Promise((_resolve, reject) => (fail = reject)) });
    fireEvent.click(screen.getByRole("button", { name: "Save Properties" }));
    const applying = screen.getByRole("button", { name: "Applying..." });
    expect(applying).toBeDisabled();
    await act(async () => fail("MapInfos.yaml was not changed: Failed to parse MapInfos.yaml"));
    expect(screen.getByRole("alert")).toHaveTextContent("Failed to save map properties: MapInfos.yaml was not changed");
    expect(screen.getByRole("button", { name: "Save Properties" })).toBeEnabled();
    expect(onClose).not.toHaveBeenCalled();
  });

  it("shows no image for a parallax that cannot be read", async () => {
    readBase64.mockRejectedValue("File does not exist");
    dialog();
    fireEvent.click(screen.getByRole("tab", { name: /Parallax Background/ }));
    expect(screen.getByText("Loading...")).toBeInTheDocument();
    await screen.findByText("No image selected");
  });

  it("disables the sound picker and sliders while autoplay is off", () => {
    dialog({ mapData: { autoplay_bgm: false, bgm: { name: "Town", volume: 80, pitch: 100 } } });
    fireEvent.click(screen.getByRole("tab", { name: /Audio/ }));
    const [bgmVolume] = screen.getAllByRole("slider", { name: "Volume" });
    expect(bgmVolume).toBeDisabled();
    fireEvent.click(screen.getByLabelText("Autoplay BGM"));
    expect(bgmVolume).toBeEnabled();
    expect(screen.getByTestId("audio-dot")).toBeInTheDocument();
  });
});
