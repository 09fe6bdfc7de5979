import "../foundation/page/i18n";
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import type { EngineType } from "../foundation/model";
import { AppSidebar } from "./AppSidebar";
import type { Counts, TabId } from "./shellTypes";

afterEach(cleanup);

const entry = (id: string) => document.querySelector(`[data-tab="${id}"]`);

function sidebar(engineType: EngineType, counts: Counts, currentTab: TabId = "Maps") {
  render(<AppSidebar currentTab={currentTab} engineType={engineType} onTabSelect={() => {}} databaseCounts={counts} />);
}

describe("AppSidebar", () => {
  it.each<[string, EngineType, Counts, boolean]>([
    ["a VX project without tilesets", "vx", {}, false],
    ["a VX project with tilesets", "vx", { Tilesets: 3 }, true],
    ["an XP project", "xp", {}, true],
  ])("%s", (_name, engine, counts, shown) => {
    sidebar(engine, counts);
    expect(entry("Tilesets") !== null).toBe(shown);
  });

  it("shows counts above 0 only and marks the switches entry for the Variables tab", () => {
    sidebar("vxace", { Actors: 0, Items: 7, Settings: 4 } as Counts, "Variables");
    expect(entry("Items")).toHaveTextContent("7");
    expect(entry("Actors")).not.toHaveTextContent("0");
    expect(entry("Settings")).not.toHaveTextContent("4");
    expect(screen.getByLabelText("Switches & Variables")).toHaveAttribute("aria-current", "page");
  });
});
