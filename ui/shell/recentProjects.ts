// The recently opened projects, newest first, kept in browser storage.
export const RECENT_PROJECTS_KEY = "velk_recent_projects";
const MAX_RECENT_PROJECTS = 6;

function isUsablePath(value: unknown): value is string {
  return typeof value === "string" && value.trim() !== "";
}

export function loadRecentProjects(): string[] {
  try {
    const raw = window.localStorage.getItem(RECENT_PROJECTS_KEY);
    if (raw === null) return [];
    const parsed: unknown = JSON.parse(raw);
    return Array.isArray(parsed) ? parsed.filter(isUsablePath) : [];
  } catch {
    return [];
  }
}

function storeRecentProjects(list: string[]): string[] {
  try {
    window.localStorage.setItem(RECENT_PROJECTS_KEY, JSON.stringify(list));
    return list;
  } catch {
    return [];
  }
}

export function addRecentProject(path: unknown): string[] {
  if (!isUsablePath(path)) return loadRecentProjects();
  const trimmed = path.trim();
  const rest = loadRecentProjects().filter((entry) => entry !== trimmed);
  return storeRecentProjects([trimmed, ...rest].slice(0, MAX_RECENT_PROJECTS));
}

export function removeRecentProject(path: string): string[] {
  return storeRecentProjects(loadRecentProjects().filter((entry) => entry !== path));
}

export function clearRecentProjects(): void {
  try {
    window.localStorage.removeItem(RECENT_PROJECTS_KEY);
  } catch {
    // Nothing to clear when storage is unavailable.
  }
}

// The folder's own name: the last non-empty part between "/" separators.
export function folderName(path: string): string {
  const parts = path.split("/").filter((part) => part !== "");
  return parts.length > 0 ? parts[parts.length - 1] : path;
}
