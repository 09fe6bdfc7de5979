import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it as test, vi } from "vitest";
import { clearProjectCaches } from "../../foundation/host";
import { installFakeBridge, removeFakeBridge } from "../../foundation/testing/fakeBridge";
import { PicturePlacementPreview } from "./PicturePlacementPreview";

afterEach(() => {
  cleanup();
  removeFakeBridge();
  clearProjectCaches();
});

describe("PicturePlacementPreview", () => {
  test("a missing picture shows its placeholder; one without a name the generic text", async () => {
    installFakeBridge(() => "");
    const { rerender } = render(
      <PicturePlacementPreview projectPath="/p" pictureName="Gone" x={0} y={0} origin={0} onChangePos={() => {}} />,
    );
    expect(screen.getByText("Gone")).toBeInTheDocument();
    rerender(<PicturePlacementPreview projectPath="/p" pictureName="" x={0} y={0} origin={0} onChangePos={() => {}} />);
    expect(screen.getByText("Picture Graphic")).toBeInTheDocument();
    expect(screen.getByText("(544, 416)")).toBeInTheDocument();
  });

  test("reads the picture by its suffixes and drags it by the anchor", async () => {
    const calls = installFakeBridge((_cmd, args) => (args?.relativePath === "Graphics/Pictures/Sun.jpg" ? "AAAA" : ""));
    const onChangePos = vi.fn();
    render(
      <PicturePlacementPreview
        projectPath="/p"
        pictureName="Sun"
        x={100}
        y={50}
        origin={1}
        blendMode={2}
        screenWidth={640}
        screenHeight={480}
        onChangePos={onChangePos}
      />,
    );
    const image = await screen.findByRole("img", { name: "Sun" });
    expect(calls.map((c) => c.args?.relativePath)).toEqual(["Graphics/Pictures/Sun.png", "Graphics/Pictures/Sun.jpg"]);
    expect(image.getAttribute("src")).toBe("data:image/jpeg;base64,AAAA");
    // Subtraction cannot be drawn on the page: shown plainly, not multiplied.
    expect(image.style.mixBlendMode).toBe("normal");
    expect(screen.getByTitle("Center")).toBeInTheDocument();
    // Unmeasured, the box is 480 wide: 0.75 page pixels to a screen pixel; the anchor at (75, 37.5).
    const box = screen.getByTestId("picture-preview");
    box.getBoundingClientRect = () => ({
      left: 0,
      top: 0,
      right: 480,
      bottom: 360,
      width: 480,
      height: 360,
      x: 0,
      y: 0,
      toJSON: () => ({}),
    });
    fireEvent.mouseDown(image, { clientX: 80, clientY: 40 });
    act(() => {
      window.dispatchEvent(new MouseEvent("mousemove", { clientX: 155, clientY: 115 }));
    });
    expect(onChangePos).toHaveBeenLastCalledWith(200, 150);
    act(() => {
      window.dispatchEvent(new MouseEvent("mouseup"));
      window.dispatchEvent(new MouseEvent("mousemove", { clientX: 300, clientY: 300 }));
    });
    await waitFor(() => expect(onChangePos).toHaveBeenCalledTimes(1));
  });
});
