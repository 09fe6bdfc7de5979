// What the held index's benchmark runs in the program's window, on the project the benchmark
// made (its folder built into the page); the figures go into that folder as held-window.json.
import "../../ui/foundation/page/i18n";
import { errorText, writeProjectFile } from "../../ui/foundation/host";
import { measureHeld } from "./heldMeasure";

declare const __VELK_BENCH_PROJECT__: string;
declare const __VELK_BENCH_OPTIONS__: Parameters<typeof measureHeld>[1];

async function run() {
  const projectPath = __VELK_BENCH_PROJECT__;
  let figures: unknown;
  try {
    figures = await measureHeld(projectPath, __VELK_BENCH_OPTIONS__);
  } catch (error) {
    figures = { error: errorText(error) };
  }
  await writeProjectFile(projectPath, "held-window.json", JSON.stringify(figures));
  document.getElementById("state")!.textContent = "done";
}

void run();
