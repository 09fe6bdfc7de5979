// What an end-to-end test compares of a search index: its maps, the files it left out and the
// answers of every finder. The same digest is made in Chromium and in the test process.
import {
  commandDescriber,
  findAssetUsages,
  findCommandUsages,
  findEvents,
  findSwitchUsages,
  findVariableUsages,
  listCharacterGraphics,
  listKnownAssets,
  type SearchIndex,
} from "../../ui/search";

export function searchDigest(index: SearchIndex, mapFiles: readonly string[]): unknown {
  const describe = commandDescriber(index, mapFiles);
  return {
    maps: index.maps.map((map) => [map.mapId, map.fileName, map.mapName, map.events.map((event) => event.id)]),
    problems: index.problems,
    switches: findSwitchUsages(index, 1, describe),
    variables: findVariableUsages(index, 1, describe),
    comments: findCommandUsages(index, 108, {}, describe),
    events: findEvents(index, { nameQuery: "gate" }),
    assets: findAssetUsages(index, "e"),
    graphics: listCharacterGraphics(index),
    known: listKnownAssets(index),
  };
}
