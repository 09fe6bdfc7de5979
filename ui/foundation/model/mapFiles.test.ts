import { describe, expect, it } from "vitest";
import { isMapFileName, mapIdOfFileName } from "./mapFiles";

describe("map file names", () => {
  // The copies and backups real game folders keep beside the engine's files are no maps.
  it.each<[string, boolean, number | undefined]>([
    ["Map001.yaml", true, 1],
    ["Map1000.yaml", true, 1000],
    ["Map0.yaml", true, 0],
    ["Map001.yml", true, 1],
    ["Map99999999999999999999.yaml", true, undefined],
    ["MapInfos.yaml", false, undefined],
    ["MapInfos - Copy.yaml", false, undefined],
    ["Map001 - Copy.yaml", false, undefined],
    ["MapInfosOld.yaml", false, undefined],
    ["Mapping.yaml", false, undefined],
    ["Map.yaml", false, undefined],
    ["map001.yaml", false, undefined],
    ["Map001.YAML", false, undefined],
    ["Map001.yaml.bak", false, undefined],
    ["Map１.yaml", false, undefined],
  ])("%s", (name, isMap, id) => {
    expect(isMapFileName(name)).toBe(isMap);
    expect(mapIdOfFileName(name)).toBe(id);
  });
});
