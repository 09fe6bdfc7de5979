import { beforeEach, describe, expect, it } from "vitest";
import {
  RECENT_PROJECTS_KEY,
  addRecentProject,
  clearRecentProjects,
  folderName,
  loadRecentProjects,
  removeRecentProject,
} from "./recentProjects";

beforeEach(() => localStorage.clear());

describe("recent projects", () => {
  it("keeps six, newest first, without duplicates", () => {
    for (let i = 1; i <= 7; i++) addRecentProject(`/p/${i}`);
    expect(loadRecentProjects()).toEqual(["/p/7", "/p/6", "/p/5", "/p/4", "/p/3", "/p/2"]);
    expect(addRecentProject("/p/4")).toEqual(["/p/4", "/p/7", "/p/6", "/p/5", "/p/3", "/p/2"]);
  });

  it("stores a path without surrounding blanks and ignores blank ones", () => {
    addRecentProject("  /games/a  ");
    expect(addRecentProject("   ")).toEqual(["/games/a"]);
    expect(addRecentProject(42)).toEqual(["/games/a"]);
  });

  it.each([
    ["not JSON", "{oops", []],
    ["not a list", '{"a":1}', []],
    ["mixed entries", JSON.stringify(["/a", 3, "  ", null, "/b"]), ["/a", "/b"]],
  ])("reads %s", (_name, stored, expected) => {
    localStorage.setItem(RECENT_PROJECTS_KEY, stored);
    expect(loadRecentProjects()).toEqual(expected);
  });

  it("removes every equal entry and clears the key", () => {
    localStorage.setItem(RECENT_PROJECTS_KEY, JSON.stringify(["/a", "/b", "/a"]));
    expect(removeRecentProject("/a")).toEqual(["/b"]);
    clearRecentProjects();
    expect(localStorage.getItem(RECENT_PROJECTS_KEY)).toBeNull();
  });

  it.each([
    ["/games/Quest/", "Quest"],
    ["/games/Quest", "Quest"],
    ["Quest", "Quest"],
  ])("names the folder of %s", (path, name) => {
    expect(folderName(path)).toBe(name);
  });
});
