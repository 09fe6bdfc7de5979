import "../foundation/page/i18n";
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";

vi.mock("../foundation/host/services", async (original) => {
  const { fakeServices } = await import("../foundation/testing/fakeProject");
  return { ...(await original<object>()), ...fakeServices };
});
vi.mock("../scripts/code/CodeEditor", async () => ({
  CodeEditor: (await import("../scripts/testing/fakeCodeEditor")).FakeCodeEditor,
}));

import type { EngineType } from "../foundation/model";
import { AppSidebar } from "./AppSidebar";
import { ScreenArea } from "./ScreenArea";
import { SCREENS, TAB_IDS, screenFor } from "./screenList";
import { createShell } from "./shell";
import { INITIAL_STATE } from "./shellState";
import type { TabId } from "./shellTypes";

afterEach(cleanup);

// The screens there are today, by the test id they show.
const ROUTED: Partial<Record<TabId, string>> = {
  Scripts: "script-editor",
  Settings: "settings-screen",
  Engine: "settings-screen",
  SwitchesVariables: "switches-variables",
  Switches: "switches-variables",
  Variables: "switches-variables",
  CommonEvents: "common-events-editor",
  Items: "database-editor",
  Troops: "database-editor",
};

const ENGINES: EngineType[] = ["xp", "vx", "vxace", "unknown"];
const cases = TAB_IDS.flatMap((tab) => ENGINES.map((engine) => [tab, engine] as const));

describe("the screen list", () => {
  it("has one entry for every tab, by its id or as another's alias", () => {
    for (const tab of TAB_IDS) {
      expect(SCREENS.filter((entry) => entry.id === tab || entry.aliases?.includes(tab))).toHaveLength(1);
    }
  });

  it.each(cases)("%s on %s: the sidebar marks its entry and the screen area shows its screen", (tab, engine) => {
    const entry = screenFor(tab);
    render(<AppSidebar currentTab={tab} engineType={engine} onTabSelect={() => {}} databaseCounts={{}} />);
    const listed = [...document.querySelectorAll("[data-tab]")].map((button) => button.getAttribute("data-tab"));
    const tilesets = engine === "xp" || engine === "vxace";
    expect(listed).toEqual(SCREENS.map((s) => s.id).filter((id) => id !== "Tilesets" || tilesets));
    const current = document.querySelector('[aria-current="page"]');
    if (entry.id !== "Tilesets" || tilesets) expect(current?.getAttribute("data-tab")).toBe(entry.id);
    cleanup();

    const shell = createShell();
    render(
      <ScreenArea state={{ ...INITIAL_STATE, projectPath: "/p", engineType: engine, currentTab: tab }} shell={shell} />,
    );
    const placeholder = screen.queryByTestId("placeholder-screen");
    if (!entry.render) {
      expect(placeholder).toHaveTextContent(/\S/);
    } else {
      expect(placeholder).toBeNull();
      if (ROUTED[tab]) expect(screen.getByTestId(ROUTED[tab]!)).toBeInTheDocument();
    }
  });
});
