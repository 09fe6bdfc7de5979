import "../../../foundation/page/i18n";
import { cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { EngineType } from "../../../foundation/model";
import { tagsByPath } from "../../../foundation/testing/yamlTags";
import { editList } from "../../testing/itemEditing";

afterEach(cleanup);

const FRAME = `    - !ruby/object:RPG::Animation::Frame
      cell_max: 1
      cell_data: !ruby/object:Table
        x: 1
        y: 8
        z: 1
        data:
          - "0000"
`;

function animations(engine: EngineType) {
  const sheets =
    engine === "xp"
      ? "  animation_name: Hit\n  animation_hue: 0\n"
      : '  animation1_name: Hit\n  animation1_hue: 0\n  animation2_name: ""\n  animation2_hue: 0\n';
  return `---
- null
- !ruby/object:RPG::Animation
  id: 1
  name: Slash
${sheets}  position: 1
  frame_max: 1
  frames:
${FRAME}  timings:
    - !ruby/object:RPG::Animation::Timing
      frame: 0
      se: !ruby/object:RPG::SE
        name: Attack1
        volume: 80
        pitch: 100
      flash_scope: 1
      flash_duration: 3
    - !ruby/object:RPG::Animation::Timing
      se: !ruby/object:RPG::SE
        name: ""
      flash_scope: 2
    - !ruby/object:RPG::Animation::Timing
      frame: 7
      flash_scope: 0
- !ruby/object:RPG::Animation
  id: 2
  name: Empty
  position: 3
  frames: []
  timings: []
`;
}

const totalFrames = () => screen.getByTestId("field-frame_max") as HTMLInputElement;

describe("animation form", () => {
  it("describes each timing: its sound before its flash, a flash of 5 frames when none is given", () => {
    editList("Animations", "vxace", animations("vxace"));
    expect(screen.getByText("3 Timings configured")).toBeInTheDocument();
    expect(screen.getAllByTestId("animation-timing").map((line) => line.textContent)).toEqual([
      "Frame #0SE: Attack1",
      "Frame #2Flash (5f)",
      "Frame #7Timing",
    ]);
  });

  it.each<[EngineType, string, string[], string[]]>([
    ["xp", "Slash", ["Animation Sheet", "Animation Hue (0-360)"], ["Graphic 2"]],
    ["vx", "Slash", ["Graphic 1", "Graphic 1 Hue (0-360)", "Graphic 2", "Graphic 2 Hue (0-360)"], ["Animation Sheet"]],
  ])("%s shows its sheets", (engine, name, shown, hidden) => {
    editList("Animations", engine, animations(engine));
    fireEvent.click(screen.getAllByText(name)[0]);
    for (const label of shown) expect(screen.getAllByText(label).length).toBeGreaterThan(0);
    for (const label of hidden) expect(screen.queryByText(label)).toBeNull();
  });

  it.each<EngineType>(["xp", "vx", "vxace"])(
    "%s: Total Frames one above the count adds one empty frame with its Table, tagged",
    (engine) => {
      const edit = editList("Animations", engine, animations(engine));
      expect(totalFrames().value).toBe("1");
      fireEvent.change(totalFrames(), { target: { value: "2" } });
      expect(edit.patches).toHaveLength(1);
      expect(edit.patches[0].frame_max).toBe(2);
      expect((edit.patches[0].frames as unknown[])[1]).toEqual({
        cell_max: 0,
        cell_data: { x: 0, y: 8, z: 1, data: [] },
      });
      const tags = tagsByPath(edit.text());
      expect([tags["1.frames.0"], tags["1.frames.1"], tags["1.frames.1.cell_data"]]).toEqual([
        "Animation::Frame",
        "Animation::Frame",
        "Table",
      ]);
      expect(edit.text()).toContain(
        `${FRAME}    - !ruby/object:RPG::Animation::Frame\n      cell_max: 0\n      cell_data: !ruby/object:Table\n        x: 0\n        y: 8\n        z: 1\n        data: []\n  timings:`,
      );
    },
  );

  it("gives an animation without frames as many tagged frames as Total Frames names", () => {
    const edit = editList("Animations", "vxace", animations("vxace"));
    fireEvent.click(screen.getByText("Empty"));
    expect(totalFrames().value).toBe("1");
    fireEvent.change(totalFrames(), { target: { value: "3" } });
    const tags = tagsByPath(edit.text());
    expect(["2.frames.0", "2.frames.1", "2.frames.2"].map((path) => tags[path])).toEqual([
      "Animation::Frame",
      "Animation::Frame",
      "Animation::Frame",
    ]);
    expect(edit.patches[0].frame_max).toBe(3);
  });

  it("lowers Total Frames alone, and refuses more frames than an animation holds", () => {
    const edit = editList("Animations", "vxace", animations("vxace").replace("frame_max: 1", "frame_max: 4"));
    fireEvent.change(totalFrames(), { target: { value: "" } });
    expect(edit.patches).toEqual([{ frame_max: 1 }]);
    fireEvent.change(totalFrames(), { target: { value: "1000" } });
    expect(edit.patches).toHaveLength(1);
    expect(screen.getByText("At most 999 frames.")).toBeInTheDocument();
    fireEvent.change(totalFrames(), { target: { value: "2" } });
    expect(screen.queryByText("At most 999 frames.")).toBeNull();
    expect(edit.patches[1].frame_max).toBe(2);
    expect(edit.patches[1].frames).toHaveLength(2);
  });

  it("sets the target position", () => {
    const edit = editList("Animations", "vx", animations("vx"));
    fireEvent.change(screen.getByLabelText("Target Position"), { target: { value: "3" } });
    expect(edit.patches).toEqual([{ position: 3 }]);
  });
});
