// What the search benchmark runs in the program's window (its page in place of the program's):
// the same measurements as in Chromium on the project the benchmark made, whose folder is built
// into the page; the figures go into that folder as search-window.json.
import "../../ui/foundation/page/i18n";
import { errorText, writeProjectFile } from "../../ui/foundation/host";
import { measureSearch } from "./searchMeasure";

declare const __VELK_BENCH_PROJECT__: string;

async function run() {
  const projectPath = __VELK_BENCH_PROJECT__;
  let figures: unknown;
  try {
    figures = await measureSearch(projectPath);
  } catch (error) {
    figures = { error: errorText(error) };
  }
  await writeProjectFile(projectPath, "search-window.json", JSON.stringify(figures));
  document.getElementById("state")!.textContent = "done";
}

void run();
