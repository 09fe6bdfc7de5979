import { describe, expect, it } from "vitest";
import {
  assetFolders,
  characterFrame,
  filterAssetFiles,
  findAssetGroup,
  groupAssetFiles,
  imageMimeType,
  audioMimeType,
  isAudioAssetType,
  isGraphicAssetType,
  isSingleCharacterSheet,
  poseToSheetCell,
  sheetCellToPose,
  sheetGrid,
} from "./assetKinds";

describe("asset kinds", () => {
  it("groups files of one name across folders and plays the best audio file", () => {
    const groups = groupAssetFiles(
      [
        { subDir: "Audio/BGM", fileName: "Town.ogg" },
        { subDir: "Audio/BGS", fileName: "Town.mid" },
        { subDir: "Audio/BGS", fileName: "Rain.mid" },
        { subDir: "Audio/BGS/", fileName: "Rain.mp3" },
        { subDir: "Audio/BGS", fileName: ".hidden.ogg" },
      ],
      true,
    );
    expect(groups).toEqual([
      {
        name: "Rain",
        extensions: ["MID", "MP3"],
        primaryRelativePath: "Audio/BGS/Rain.mp3",
        subDirs: ["Audio/BGS", "Audio/BGS/"],
      },
      {
        name: "Town",
        extensions: ["MID", "OGG"],
        primaryRelativePath: "Audio/BGM/Town.ogg",
        subDirs: ["Audio/BGM", "Audio/BGS"],
      },
    ]);
  });

  it("keeps names that differ in case apart, sorted next to each other, first image found wins", () => {
    const groups = groupAssetFiles(
      [
        { subDir: "Graphics/Tilesets", fileName: "hero.jpg" },
        { subDir: "Graphics/Tilesets", fileName: "Abc.png" },
        { subDir: "Graphics/System", fileName: "hero.png" },
        { subDir: "Graphics/Tilesets", fileName: "Hero.png" },
      ],
      false,
    );
    expect(groups.map((g) => g.name)).toEqual(["Abc", "hero", "Hero"]);
    expect(groups.find((g) => g.name === "hero")?.primaryRelativePath).toBe("Graphics/Tilesets/hero.jpg");
  });

  it.each<[string, string[], string | undefined]>([
    ["Hero", ["hero", "Hero", "HERO"], "Hero"],
    ["hERO", ["hero", "Hero", "HERO"], "HERO"],
    ["Iconset", ["IconSet"], "IconSet"],
    ["Villain", ["Hero"], undefined],
  ])("finds the group of %s, exactly first, else in another letter case", (name, present, found) => {
    const groups = present.map((n) => ({ name: n }));
    expect(findAssetGroup(groups, name)?.name).toBe(found);
  });

  it.each<[string, string[] | undefined, boolean, boolean]>([
    ["se", undefined, true, false],
    ["character", undefined, false, true],
    ["tileset", ["Audio/BGM"], true, true],
    ["custom", ["graphics/Extra"], false, true],
    ["custom", undefined, false, true],
  ])("kind %s with folders %j: audio %s, graphic %s", (kind, dirs, audio, graphic) => {
    expect(isAudioAssetType(kind, dirs)).toBe(audio);
    expect(isGraphicAssetType(kind, dirs)).toBe(graphic);
  });

  it("knows folders, file filters and MIME types", () => {
    expect(assetFolders("title")).toEqual(["Graphics/Titles1", "Graphics/Titles2", "Graphics/Titles"]);
    expect(assetFolders("toString")).toEqual([]);
    expect(filterAssetFiles(["a.PNG", ".b.png", "c.ogg", "", "d.webp"], false)).toEqual(["a.PNG", "d.webp"]);
    expect(filterAssetFiles(["a.MIDI", "b.png", "c.flac"], true)).toEqual(["a.MIDI", "c.flac"]);
    expect([imageMimeType("Sky"), imageMimeType("a.JPEG"), imageMimeType("a.gif")]).toEqual([
      "image/png",
      "image/jpeg",
      "image/gif",
    ]);
    expect([audioMimeType("a.m4a"), audioMimeType("a.mid"), audioMimeType("a.MP3")]).toEqual([
      "audio/mp4",
      "audio/ogg",
      "audio/mpeg",
    ]);
  });
});

describe("character sheets", () => {
  it.each<[string, string, boolean]>([
    ["$Hero", "vxace", true],
    ["!$Door", "vxace", true],
    ["!Door", "vxace", false],
    ["Hero", "vx", false],
    ["Characters/$Hero ", "vxace", true],
    ["", "vxace", false],
    ["Hero", "xp", true],
  ])("%s on %s is a single sheet: %s", (name, engine, single) => {
    expect(isSingleCharacterSheet(name, engine)).toBe(single);
  });

  it.each<[string, string, boolean, number, number]>([
    ["xp", "Hero", true, 4, 4],
    ["vxace", "$Hero", true, 3, 4],
    ["vxace", "Hero", false, 12, 8],
  ])("on %s a sheet named %s has its grid", (engine, name, single, columns, rows) => {
    expect(isSingleCharacterSheet(name, engine)).toBe(single);
    expect(sheetGrid(single, engine)).toEqual({ columns, rows });
  });

  it("maps cells to poses and back", () => {
    expect(sheetCellToPose(7, 5, false, "vxace")).toEqual({ characterIndex: 6, direction: 4, pattern: 1 });
    expect(poseToSheetCell(6, 4, 1, false, "vxace")).toEqual({ col: 7, row: 5 });
    expect(sheetCellToPose(3, 3, true, "xp")).toEqual({ characterIndex: 0, direction: 8, pattern: 3 });
    expect(sheetCellToPose(9, 9, true, "vxace")).toEqual({ characterIndex: 0, direction: 8, pattern: 2 });
    for (let col = 0; col < 12; col++) {
      for (let row = 0; row < 8; row++) {
        const pose = sheetCellToPose(col, row, false, "vx");
        expect(poseToSheetCell(pose.characterIndex, pose.direction, pose.pattern, false, "vx")).toEqual({ col, row });
      }
    }
  });

  it.each<
    [string, string, number, number, number | undefined, { sx: number; sy: number; width: number; height: number }]
  >([
    ["xp sheet, default pattern 0", "xp", 0, 2, undefined, { sx: 0, sy: 0, width: 32, height: 48 }],
    ["xp sheet, up, pattern 3", "xp", 5, 8, 3, { sx: 96, sy: 144, width: 32, height: 48 }],
    [
      "eight-character sheet, character 6 facing left",
      "vxace",
      6,
      4,
      undefined,
      { sx: 224, sy: 160, width: 32, height: 32 },
    ],
  ])("cuts the frame of a %s", (_name, engine, index, direction, pattern, frame) => {
    const [width, height] = engine === "xp" ? [128, 192] : [384, 256];
    expect(characterFrame(width, height, "Hero", engine, index, direction, pattern)).toEqual(frame);
  });
});
