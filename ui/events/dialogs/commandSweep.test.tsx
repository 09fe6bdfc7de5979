// Every catalogue code on every engine: an insertable one goes into an empty list well-formed,
// and every command's edit dialog opens and hands back its parameters untouched on Apply.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it as test, vi } from "vitest";
import type { EngineType } from "../../foundation/model";
import { COMMAND_CATALOG, XP_COMMAND_OVERRIDES, listAddableCommands } from "../catalogue/commandCatalog";
import { defaultCommandParameters } from "../catalogue/parameterShapes";
import { normalizeCommandList } from "../structure/commandLines";
import { checkCommandList } from "../structure/listStructure";
import { insertCommand } from "../structure/listOperations";
import { CommandEditDialog } from "./CommandEditDialog";

afterEach(cleanup);

const CODES = [...new Set([...COMMAND_CATALOG.keys(), ...XP_COMMAND_OVERRIDES.keys()])].sort((a, b) => a - b);

describe.each(["xp", "vx", "vxace"] as EngineType[])("every command on %s", (engine) => {
  test("inserts well-formed into an empty list", () => {
    const faulty = listAddableCommands(engine)
      .map((info) =>
        insertCommand(
          normalizeCommandList([]),
          0,
          { i: 0, c: info.code, p: defaultCommandParameters(info.code, engine) },
          engine,
        ),
      )
      .filter((lines) => checkCommandList(lines, engine).length > 0);
    expect(faulty).toEqual([]);
  });

  test.each(CODES)("%i opens and applies its parameters unchanged", (code) => {
    const p = defaultCommandParameters(code, engine);
    const onSave = vi.fn();
    render(
      <CommandEditDialog
        command={{ c: code, i: 1, p }}
        context={{ engineType: engine }}
        onSave={onSave}
        onClose={() => {}}
      />,
    );
    fireEvent.click(screen.getByRole("button", { name: "Apply Changes" }));
    expect(onSave).toHaveBeenCalledWith({ c: code, i: 1, p });
    expect(onSave.mock.calls[0][0].p).toBe(p);
  });
});
