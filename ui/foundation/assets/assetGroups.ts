// The files an asset picker lists: a kind's files grouped by name across its folders, the rows a
// filter text leaves, and which sounds the preview cannot play.
import { listProjectFiles } from "../host/services";
import { filterAssetFiles, findAssetGroup, groupAssetFiles } from "./assetKinds";
import type { AssetFileEntry, AssetGroup } from "./assetKinds";

const PLAYABLE = ["OGG", "MP3", "WAV", "M4A", "FLAC"];

export function isMidiOnly(group: AssetGroup): boolean {
  const primary = group.primaryRelativePath.toLowerCase();
  return (primary.endsWith(".mid") || primary.endsWith(".midi")) && !group.extensions.some((e) => PLAYABLE.includes(e));
}

/** Lists the kind's files in the folders, with a missing entry for a value none of them holds. */
export async function loadAssetGroups(
  projectPath: string,
  folders: readonly string[],
  audio: boolean,
  value: string,
): Promise<AssetGroup[]> {
  if (!projectPath || folders.length === 0) return [];
  const entries: AssetFileEntry[] = [];
  for (const subDir of folders) {
    const names = filterAssetFiles(await listProjectFiles(projectPath, subDir), audio);
    for (const fileName of names) entries.push({ subDir, fileName });
  }
  const groups = groupAssetFiles(entries, audio);
  const wanted = value.trim();
  if (wanted && !findAssetGroup(groups, wanted)) {
    groups.unshift({ name: wanted, extensions: [], primaryRelativePath: "", subDirs: [], isMissing: true });
  }
  return groups;
}

/** Rows shown for a filter text: the groups containing it, and whether to offer it as a name. */
export function filterAssetRows(groups: readonly AssetGroup[], filter: string) {
  const query = filter.trim().toLowerCase();
  const shown = query ? groups.filter((g) => g.name.toLowerCase().includes(query)) : [...groups];
  const offerCustom = query !== "" && !groups.some((g) => g.name.toLowerCase() === query);
  return { shown, offerCustom };
}
