// A runner that the project brought (named by its mkxp.json, kept in its folder or in the folders
// beside it) is a program chosen by whoever made the project: it starts only after the user said
// yes to its full path. A yes for a runner outside the project folder is kept in the page's
// storage; one inside the folder comes and goes with the project's files, so it is asked again at
// the first playtest of each run of the page.
import type { PlaytestStatus } from "../foundation/host/services";

const APPROVED_RUNNERS_KEY = "velk_approved_runners";
const MAX_APPROVED_RUNNERS = 50;

/** What the playtest may do: start (with the path to hand the host, when one was approved) or not. */
export type RunnerVerdict = { start: true; approvedRunnerPath: string | null } | { start: false };

function loadApprovedRunners(): string[] {
  try {
    const raw = window.localStorage.getItem(APPROVED_RUNNERS_KEY);
    const parsed: unknown = raw === null ? [] : JSON.parse(raw);
    return Array.isArray(parsed) ? parsed.filter((entry): entry is string => typeof entry === "string") : [];
  } catch {
    return [];
  }
}

function storeApprovedRunner(path: string): void {
  const list = [path, ...loadApprovedRunners().filter((entry) => entry !== path)].slice(0, MAX_APPROVED_RUNNERS);
  try {
    window.localStorage.setItem(APPROVED_RUNNERS_KEY, JSON.stringify(list));
  } catch {
    // Without storage the runner is asked for again next time.
  }
}

/**
 * Whether the runner lies inside the project folder, as far as its path tells. A path that is
 * not plainly absolute ("." or ".." in it, or relative) may lead anywhere and counts as inside.
 */
function isInsideProject(runnerPath: string, projectPath: string): boolean {
  if (!runnerPath.startsWith("/") || runnerPath.split("/").some((part) => part === "." || part === "..")) return true;
  const folder = projectPath.replace(/\/+$/, "");
  return runnerPath.startsWith(`${folder}/`);
}

export class RunnerApprovals {
  /** Runners inside a project folder that the user said yes to during this run of the page. */
  private readonly thisRun = new Set<string>();

  /** `ask` puts the yes/no question that names the runner's full path. */
  constructor(private readonly ask: (runnerPath: string) => Promise<boolean>) {}

  async verdict(projectPath: string, status: PlaytestStatus): Promise<RunnerVerdict> {
    const path = status.runner_path;
    // The host answers "no runner" itself; a runner of the user's own places needs no yes.
    if (!status.available || !status.runner_from_project || path === null)
      return { start: true, approvedRunnerPath: null };
    const inside = isInsideProject(path, projectPath);
    const known = inside ? this.thisRun.has(path) : loadApprovedRunners().includes(path);
    if (!known) {
      if (!(await this.ask(path))) return { start: false };
      if (inside) this.thisRun.add(path);
      else storeApprovedRunner(path);
    }
    return { start: true, approvedRunnerPath: path };
  }
}
