import "../foundation/page/i18n";
import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { AppHeader, type AppHeaderProps } from "./AppHeader";

afterEach(cleanup);

const noop = () => {};
function header(props: Partial<AppHeaderProps>) {
  return render(
    <AppHeader
      projectPath=""
      engineType="unknown"
      onProjectPathChange={noop}
      hasUnsavedChanges={false}
      onSave={noop}
      onExport={noop}
      onPlaytest={noop}
      isProcessing={false}
      onOpenGlobalSearch={noop}
      playtestRunnerType={null}
      {...props}
    />,
  );
}

describe("AppHeader", () => {
  it("without a project shows no badge, folder or search button, and disables export and save", () => {
    header({});
    expect(screen.getByTestId("project-button")).toHaveTextContent("No project open");
    expect(screen.queryByTestId("engine-badge")).toBeNull();
    expect(screen.queryByLabelText("Open Project Folder")).toBeNull();
    expect(screen.queryByLabelText("Search (Ctrl+F)")).toBeNull();
    expect(screen.getByTestId("export-button")).toBeDisabled();
    expect(screen.getByTestId("save-button")).toBeDisabled();
  });

  it.each([
    ["/games/Quest/", "Quest"],
    ["Quest", "Quest"],
  ])("names the project %s by its folder", (projectPath, name) => {
    header({ projectPath, engineType: "vxace" });
    expect(screen.getByTestId("project-button")).toHaveTextContent(name);
    expect(screen.getByTestId("engine-badge")).toHaveTextContent("Ace");
  });

  it("during an export leaves only the export button looking active", () => {
    header({ projectPath: "/p", hasUnsavedChanges: true, isProcessing: true, isExporting: true });
    expect(screen.getByTestId("export-button")).toBeEnabled();
    expect(screen.getByTestId("export-button")).toHaveTextContent("Syncing...");
    expect(screen.getByTestId("save-button")).toBeDisabled();
    expect(screen.getByTestId("project-button")).toBeDisabled();
    expect(screen.getByLabelText("Open Project Folder")).toBeDisabled();
  });

  it("enables save only with unsaved changes", () => {
    const { unmount } = header({ projectPath: "/p" });
    expect(screen.getByTestId("save-button")).toBeDisabled();
    unmount();
    header({ projectPath: "/p", hasUnsavedChanges: true });
    expect(screen.getByTestId("save-button")).toBeEnabled();
    expect(screen.getByTestId("unsaved-dot")).toBeInTheDocument();
  });

  it("names the runner in the test button's tooltip", () => {
    header({ projectPath: "/p", canPlaytest: true, playtestRunnerType: "game_exe" });
    expect(screen.getByTestId("playtest-button")).toHaveAttribute("title", "Launch playtest via Game.exe");
  });
});
