// The template instance benchmark's measurements, run alike in Chromium and in the program's window:
// the unpack, the first search for a template's placed copies after opening and repeated ones,
// deleting a template from the picker, and for scale the map files read one after another and the
// page's own share of finding the copies in their texts.
import { listYamlFiles, readProjectFile, runRvpacker } from "../../ui/foundation/host";
import { deleteTemplate, findTemplateInstances, saveTemplate, type EventTemplate } from "../../ui/map/templates";
import { copiesInMapText } from "../../ui/map/templates/instanceScan";
import { mapFilesOf } from "../../ui/shell/projectLists";

export const TEMPLATE_RUNS = 5;

function template(id: string): EventTemplate {
  return { id, name: "Hero", mapId: 1, eventId: 1, createdAt: 1_700_000_000_000, pages: [] };
}

export async function measureTemplates(projectPath: string, runs = TEMPLATE_RUNS) {
  const unpackStart = performance.now();
  await runRvpacker("unpack", projectPath);
  const unpackMs = performance.now() - unpackStart;
  const mapFiles = mapFilesOf(await listYamlFiles(projectPath));
  await saveTemplate(projectPath, template("tpl_map1_ev1"));
  const searches: number[] = [];
  let found: unknown[] = [];
  for (let run = 0; run < runs; run++) {
    const start = performance.now();
    found = await findTemplateInstances(projectPath, mapFiles, 1, 1);
    searches.push(performance.now() - start);
  }
  const deletes: number[] = [];
  for (let run = 0; run < runs; run++) {
    const spare = template("tpl_map1_ev2");
    await saveTemplate(projectPath, spare);
    const start = performance.now();
    await deleteTemplate(projectPath, spare.id);
    deletes.push(performance.now() - start);
  }
  const readStart = performance.now();
  const texts: string[] = [];
  for (const file of mapFiles) texts.push(await readProjectFile(projectPath, `YAML/${file}`));
  const readTime = performance.now() - readStart;
  const scanStart = performance.now();
  for (const text of texts) copiesInMapText(text, { mapId: 1, eventId: 1 });
  const scanTime = performance.now() - scanStart;
  const megabytes = texts.reduce((sum, text) => sum + text.length, 0) / 1e6;
  return { maps: mapFiles.length, instances: found.length, unpackMs, searches, deletes, readTime, scanTime, megabytes };
}

export type TemplateFigures = Awaited<ReturnType<typeof measureTemplates>>;
