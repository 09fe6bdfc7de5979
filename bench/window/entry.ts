// The window benchmarks' script, put into the page before it loads (by the window's hook, or as
// Chromium's init script): notes the page's commands, puts the project in the recent list and
// runs the scenario that the runner set in `__VELK_BENCH__`.
import { installCommandLog, send } from "./pageDriver";
import { scenarios, type BenchConfig } from "./scenarios";

const config = (window as Window & { __VELK_BENCH__?: BenchConfig }).__VELK_BENCH__;
if (config && location.protocol !== "about:") {
  installCommandLog();
  localStorage.setItem("velk_recent_projects", JSON.stringify([config.project]));
  window.addEventListener("load", () => {
    scenarios[config.scenario](config).then(
      () => send({ kind: "done" }),
      (error: unknown) =>
        send({ kind: "error", message: error instanceof Error ? (error.stack ?? error.message) : String(error) }),
    );
  });
}
