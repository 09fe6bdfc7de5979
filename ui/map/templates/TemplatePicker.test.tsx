import "../../foundation/page/i18n";
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it as test, vi } from "vitest";
import { TemplatePicker } from "./TemplatePicker";
import type { EventTemplates } from "./templatesFile";

const TEMPLATES: EventTemplates = {
  tpl_map1_ev2: { id: "tpl_map1_ev2", name: "Old Chest", mapId: 1, eventId: 2, createdAt: 100, pages: [{}, {}] },
  tpl_map4_ev9: { id: "tpl_map4_ev9", name: "Gate", mapId: 4, eventId: 9, createdAt: 300, pages: [] },
  tpl_map2_ev5: { id: "tpl_map2_ev5", name: "Sign", mapId: 2, eventId: 5, createdAt: 200, pages: [{}] },
};

function open(templates: EventTemplates = TEMPLATES) {
  const props = { onSelectTemplate: vi.fn(), onDeleteTemplate: vi.fn(), onClose: vi.fn() };
  render(<TemplatePicker isOpen templates={templates} targetCoords={{ x: 3, y: 7 }} {...props} />);
  return props;
}

const names = () => screen.getAllByRole("option").map((row) => row.querySelector(".font-semibold")!.textContent);
const selected = () =>
  screen.getAllByRole("option").find((row) => row.getAttribute("aria-selected") === "true")?.dataset.templateId;

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("TemplatePicker", () => {
  test("lists the templates newest first with their source and pages, the first one selected", () => {
    open();
    expect(screen.getByText("Event Templates")).toBeInTheDocument();
    expect(screen.getByText("X: 3, Y: 7")).toBeInTheDocument();
    expect(names()).toEqual(["Gate", "Sign", "Old Chest"]);
    expect(selected()).toBe("tpl_map4_ev9");
    expect(screen.getByText("Map 4, EV9")).toBeInTheDocument();
    // A template without pages counts as one.
    expect(screen.getAllByText("1 page")).toHaveLength(2);
    expect(screen.getByText("2 pages")).toBeInTheDocument();
  });

  test("searches by name, id, map id or event id; Enter in the search places the first match", () => {
    const { onSelectTemplate } = open();
    const search = screen.getByPlaceholderText("Search templates by name or ID...");
    fireEvent.change(search, { target: { value: "chest" } });
    expect(names()).toEqual(["Old Chest"]);
    fireEvent.change(search, { target: { value: "tpl_map2" } });
    expect(names()).toEqual(["Sign"]);
    fireEvent.change(search, { target: { value: "9" } });
    expect(names()).toEqual(["Gate"]);
    fireEvent.keyDown(search, { key: "Enter" });
    expect(onSelectTemplate).toHaveBeenCalledWith(expect.objectContaining({ id: "tpl_map4_ev9" }));
    fireEvent.change(search, { target: { value: "nothing like it" } });
    expect(screen.getByText("No templates match your search")).toBeInTheDocument();
  });

  test("clicks select, arrow keys move, a double click or Enter places", () => {
    const { onSelectTemplate } = open();
    const list = screen.getByRole("listbox");
    fireEvent.click(screen.getAllByRole("option")[2]);
    expect(selected()).toBe("tpl_map1_ev2");
    fireEvent.keyDown(list, { key: "ArrowUp" });
    expect(selected()).toBe("tpl_map2_ev5");
    fireEvent.keyDown(list, { key: "Enter" });
    expect(onSelectTemplate).toHaveBeenLastCalledWith(expect.objectContaining({ id: "tpl_map2_ev5" }));
    fireEvent.doubleClick(screen.getAllByRole("option")[0]);
    expect(onSelectTemplate).toHaveBeenLastCalledWith(expect.objectContaining({ id: "tpl_map4_ev9" }));
    fireEvent.click(screen.getAllByRole("button", { name: "Place" })[2]);
    expect(onSelectTemplate).toHaveBeenLastCalledWith(expect.objectContaining({ id: "tpl_map1_ev2" }));
  });

  test.each([
    [true, ["tpl_map2_ev5"]],
    [false, []],
  ])("deleting asks first and deletes only on yes (answer %s)", async (answer, deleted) => {
    let reply: (yes: boolean) => void = () => {};
    const confirm = vi
      .spyOn(window, "confirm")
      .mockImplementation(() => new Promise<boolean>((resolve) => (reply = resolve)) as unknown as boolean);
    const { onDeleteTemplate, onSelectTemplate } = open();
    fireEvent.click(screen.getAllByRole("button", { name: "Delete template" })[1]);
    expect(confirm).toHaveBeenCalledWith("Delete template 'Sign'?");
    expect(onDeleteTemplate).not.toHaveBeenCalled();
    await act(async () => reply(answer));
    await waitFor(() => expect(onDeleteTemplate.mock.calls.map(([id]) => id)).toEqual(deleted));
    expect(onSelectTemplate).not.toHaveBeenCalled();
  });

  test("says how to make a template when there is none", () => {
    open({});
    expect(screen.getByText(/No templates available\. Open an event and click the Star icon/)).toBeInTheDocument();
  });
});
