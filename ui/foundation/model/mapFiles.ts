// Which of the project's YAML files are maps: "Map" and digits only, as the engine names them
// (Map001.yaml, Map1000.yaml; the other extension .yml too). Game folders keep copies and
// backups beside them ("Map001 - Copy.yaml", "MapInfosOld.yaml") that are other data.
const MAP_FILE = /^Map(\d+)\.(?:yaml|yml)$/;

export function isMapFileName(fileName: string): boolean {
  return MAP_FILE.test(fileName);
}

/** The map id a map file's name holds; nothing for any other name. */
export function mapIdOfFileName(fileName: string): number | undefined {
  const found = MAP_FILE.exec(fileName);
  if (!found) return undefined;
  const id = Number(found[1]);
  return Number.isSafeInteger(id) ? id : undefined;
}
