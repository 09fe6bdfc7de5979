import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import * as services from "./services";
import { installFakeBridge, installFakeImage, removeFakeBridge } from "../testing/fakeBridge";
import type { BridgeHandler } from "../testing/fakeBridge";

beforeEach(() => {
  services.clearProjectCaches();
  installFakeImage();
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
});

afterEach(() => {
  removeFakeBridge();
  vi.restoreAllMocks();
});

const P = "/games/demo";

describe("browser mode", () => {
  it.each<[string, () => Promise<unknown>, unknown]>([
    ["selectProjectDirectory", () => services.selectProjectDirectory(""), null],
    ["getDefaultProjectPath", () => services.getDefaultProjectPath(), null],
    [
      "listYamlFiles",
      () => services.listYamlFiles(P),
      [
        "Items.yaml",
        "Weapons.yaml",
        "Armors.yaml",
        "Actors.yaml",
        "Classes.yaml",
        "Skills.yaml",
        "Enemies.yaml",
        "States.yaml",
        "CommonEvents.yaml",
        "System.yaml",
      ],
    ],
    [
      "listScriptFiles",
      () => services.listScriptFiles(P).then((l) => l.map((e) => `${e.filename}:${e.is_empty}`)),
      [
        "0001_Cache.rb:false",
        "0002_Game_Actor.rb:false",
        "0003_Separator.rb:true",
        "0004_Game_Map.rb:false",
        "0005_Game_Player.rb:false",
        "0006_Main.rb:false",
      ],
    ],
    ["listProjectFiles", () => services.listProjectFiles(P, "Graphics/Characters"), []],
    ["writeProjectFile", () => services.writeProjectFile(P, "YAML/Items.yaml", "abc"), undefined],
    ["readFileBase64", () => services.readFileBase64(P, "Graphics/System/IconSet.png"), ""],
    [
      "readProjectValues",
      () => services.readProjectValues(P, ["YAML/A.yaml", "YAML/B.yaml"], []),
      [
        { unreadable: "File reading is only supported in desktop mode." },
        { unreadable: "File reading is only supported in desktop mode." },
      ],
    ],
    ["runRvpacker all", () => services.runRvpacker("pack", P), "Simulated pack on all"],
    ["runRvpacker one", () => services.runRvpacker("unpack", P, "Items"), "Simulated unpack on Items"],
    [
      "checkPlaytestStatus",
      () => services.checkPlaytestStatus(P),
      { available: false, runner_name: null, runner_type: null, runner_path: null, runner_from_project: false },
    ],
    ["runPlaytest", () => services.runPlaytest(P), "Simulated playtest launched."],
    [
      "checkProjectSync",
      () => services.checkProjectSync(P),
      { has_yaml: true, has_data: false, rvdata_newer: false, engine_type: "vxace" },
    ],
    ["dismissProjectSync", () => services.dismissProjectSync(P), undefined],
    ["detectEngineType", () => services.detectEngineType(P), "vxace"],
    ["findTilesetSheet", () => services.findTilesetSheet(P, "World", "TileA"), ""],
    ["loadImage", () => services.loadImage(P, "Graphics/Faces/Hero.png"), null],
    ["loadTilesetImage", () => services.loadTilesetImage(P, "World"), null],
    ["loadCharacterImage", () => services.loadCharacterImage(P, "Hero"), null],
    ["loadParallaxImage", () => services.loadParallaxImage(P, "Sky"), null],
  ])("%s gives its substitute answer", async (_name, call, expected) => {
    expect(services.isDesktopMode()).toBe(false);
    await expect(call()).resolves.toEqual(expected);
  });

  it("refuses to read files and only pretends to write", async () => {
    await expect(services.readProjectFile(P, "YAML/Items.yaml")).rejects.toBe(
      "File reading is only supported in desktop mode.",
    );
    await services.writeProjectFile(P, "YAML/Items.yaml", "12345");
    expect(console.log).toHaveBeenCalledWith("Mock write to:", "YAML/Items.yaml", 5, "bytes");
  });

  it("opens links in a new browser window", async () => {
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    await services.openExternalUrl("https://example.org/");
    expect(open).toHaveBeenCalledWith("https://example.org/", "_blank", "noopener,noreferrer");
  });
});

describe("desktop mode", () => {
  it.each<[string, () => Promise<unknown>, string, Record<string, unknown> | undefined]>([
    ["listYamlFiles", () => services.listYamlFiles(P), "list_yaml_files", { projectPath: P }],
    [
      "listProjectFiles",
      () => services.listProjectFiles(P, "Audio/SE"),
      "list_project_files",
      { projectPath: P, subDir: "Audio/SE" },
    ],
    [
      "readProjectFile",
      () => services.readProjectFile(P, "YAML/A.yaml"),
      "read_project_file",
      { projectPath: P, relativePath: "YAML/A.yaml" },
    ],
    [
      "readProjectValues",
      () => services.readProjectValues(P, ["YAML/A.yaml"], ["data"]),
      "read_project_values",
      { projectPath: P, relativePaths: ["YAML/A.yaml"], leaveOutRootKeys: ["data"], leaveOutTags: true },
    ],
    [
      "writeProjectFile",
      () => services.writeProjectFile(P, "YAML/A.yaml", "x: 1\n"),
      "write_project_file",
      { projectPath: P, relativePath: "YAML/A.yaml", content: "x: 1\n" },
    ],
    [
      "runRvpacker empty database",
      () => services.runRvpacker("pack", P, ""),
      "run_rvpacker",
      { action: "pack", projectPath: P, database: null },
    ],
    [
      "runRvpacker database",
      () => services.runRvpacker("pack", P, "Items"),
      "run_rvpacker",
      { action: "pack", projectPath: P, database: "Items" },
    ],
    ["runPlaytest", () => services.runPlaytest(P), "run_playtest", { projectPath: P, approvedRunnerPath: null }],
    [
      "runPlaytest approved",
      () => services.runPlaytest(P, "/p/mkxp-z"),
      "run_playtest",
      { projectPath: P, approvedRunnerPath: "/p/mkxp-z" },
    ],
    ["dismissProjectSync", () => services.dismissProjectSync(P), "dismiss_project_sync", { projectPath: P }],
    ["getDefaultProjectPath", () => services.getDefaultProjectPath(), "get_default_project_path", undefined],
  ])("%s sends its command and arguments", async (_name, call, cmd, args) => {
    const calls = installFakeBridge(() => "ok");
    await call();
    expect(calls).toEqual([{ cmd, args }]);
  });

  it("passes a chosen folder on and leaves out an empty default path", async () => {
    const calls = installFakeBridge(() => "/chosen");
    await expect(services.selectProjectDirectory("")).resolves.toBe("/chosen");
    const options = calls[0].args!.options as Record<string, unknown>;
    expect(calls[0].cmd).toBe("plugin:dialog|open");
    expect(options).toMatchObject({ directory: true, multiple: false });
    expect("defaultPath" in options).toBe(false);
    installFakeBridge(() => null);
    await expect(services.selectProjectDirectory("/start")).resolves.toBeNull();
  });

  const failing: BridgeHandler = () => Promise.reject("disk on fire");

  it.each<[string, () => Promise<unknown>, unknown, string]>([
    ["getDefaultProjectPath", () => services.getDefaultProjectPath(), null, "Failed to get default project path:"],
    [
      "checkPlaytestStatus",
      () => services.checkPlaytestStatus(P),
      { available: false, runner_name: null, runner_type: null, runner_path: null, runner_from_project: false },
      "Failed to check playtest status:",
    ],
    [
      "checkProjectSync",
      () => services.checkProjectSync(P),
      { has_yaml: true, has_data: false, rvdata_newer: false, engine_type: "vxace" },
      "Failed to check project sync:",
    ],
    ["dismissProjectSync", () => services.dismissProjectSync(P), undefined, "Failed to dismiss project sync:"],
    ["selectProjectDirectory", () => services.selectProjectDirectory(""), null, "Error opening directory dialog:"],
  ])("%s logs a failure and answers its substitute", async (_name, call, expected, prefix) => {
    installFakeBridge(failing);
    await expect(call()).resolves.toEqual(expected);
    expect(console.error).toHaveBeenCalledWith(prefix, "disk on fire");
  });

  it.each<[string, () => Promise<unknown>]>([
    ["listYamlFiles", () => services.listYamlFiles(P)],
    ["listScriptFiles", () => services.listScriptFiles(P)],
    ["readProjectFile", () => services.readProjectFile(P, "a")],
    ["readProjectValues", () => services.readProjectValues(P, ["a"], [])],
    ["writeProjectFile", () => services.writeProjectFile(P, "a", "")],
    ["readFileBase64", () => services.readFileBase64(P, "a")],
    ["runRvpacker", () => services.runRvpacker("pack", P)],
    ["runPlaytest", () => services.runPlaytest(P)],
    ["loadCharacterImage", () => services.loadCharacterImage(P, "Hero")],
  ])("%s rejects with the host's error text", async (_name, call) => {
    installFakeBridge(failing);
    await expect(call()).rejects.toBe("disk on fire");
  });

  it("listProjectFiles answers an empty list on failure without logging", async () => {
    installFakeBridge(failing);
    await expect(services.listProjectFiles(P, "Audio/SE")).resolves.toEqual([]);
    expect(console.error).not.toHaveBeenCalled();
  });
});

describe("shared reads", () => {
  const FILE = "YAML/System.yaml";
  type Step = "read" | "overlapping" | "write" | "fail" | "missing" | "end";

  // Each case: what happens in order, and how many reads reach the host. "overlapping" reads twice
  // at once; "fail" reads once while the host fails; "missing" reads a file that is not there;
  // "end" ends the opening.
  it.each<[string, boolean, Step[], number]>([
    ["overlapping reads share one command", false, ["overlapping"], 1],
    ["reads one after the other ask again outside an opening", false, ["read", "read"], 2],
    ["while a project opens, a file is read once", true, ["read", "read", "overlapping"], 1],
    ["a write in between reads the file afresh", true, ["read", "write", "read", "read"], 2],
    ["a failed read is not kept", true, ["fail", "read", "read"], 2],
    ["while a project opens, a missing file is asked for once", true, ["missing", "missing"], 1],
    ["outside an opening, a missing file is asked for again", false, ["missing", "missing"], 2],
    ["a write after a missing read reads the file afresh", true, ["missing", "write", "read"], 2],
    ["after the opening, reads ask again", true, ["read", "end", "read"], 2],
  ])("%s", async (_name, opening, steps, expected) => {
    let failing: string | null = null;
    let missing = false;
    const calls = installFakeBridge((cmd) => {
      if (cmd !== "read_project_file") return null;
      if (failing) throw failing;
      if (missing) throw "File does not exist: /games/demo/YAML/System.yaml";
      return "text";
    });
    const end = opening ? services.shareReadsWhileOpening(P) : () => {};
    for (const step of steps) {
      if (step === "overlapping") {
        await Promise.all([services.readProjectFile(P, FILE), services.readProjectFile(P, FILE)]);
      } else if (step === "write") {
        await services.writeProjectFile(P, FILE, "new");
      } else if (step === "fail") {
        failing = "Permission denied (os error 13)";
        await expect(services.readProjectFile(P, FILE)).rejects.toContain("Permission denied");
        failing = null;
      } else if (step === "missing") {
        missing = true;
        await expect(services.readProjectFile(P, FILE)).rejects.toContain("File does not exist");
        missing = false;
      } else if (step === "end") {
        end();
      } else {
        expect(await services.readProjectFile(P, FILE)).toBe("text");
      }
    }
    end();
    expect(calls.filter((c) => c.cmd === "read_project_file")).toHaveLength(expected);
  });

  it("keeps only the opening project's reads", async () => {
    const calls = installFakeBridge(() => "text");
    const end = services.shareReadsWhileOpening(P);
    await services.readProjectFile("/games/other", FILE);
    await services.readProjectFile("/games/other", FILE);
    end();
    expect(calls).toHaveLength(2);
  });

  it.each<[string, () => string]>([
    ["an empty answer", () => ""],
    [
      "a missing file",
      () => {
        throw "File does not exist: /games/demo/Graphics/Tilesets/None.png";
      },
    ],
  ])("while a project opens, a picture without content (%s) is asked for once", async (_name, answer) => {
    const calls = installFakeBridge(answer);
    const end = services.shareReadsWhileOpening(P);
    const sheet = () => services.findTilesetSheet(P, "None");
    expect(await sheet()).toBe("");
    expect(await sheet()).toBe("");
    const whileOpening = calls.length;
    end();
    expect(await sheet()).toBe("");
    // Four places a sheet may be; each is asked once while opening, and again after it.
    expect(whileOpening).toBe(4);
    expect(calls).toHaveLength(8);
  });

  it("overlapping loads of a sheet read and decode it once", async () => {
    const calls = installFakeBridge((cmd) => (cmd === "read_file_base64" ? "sheet" : null));
    const [a, b] = await Promise.all([services.loadTilesetImage(P, "World"), services.loadTilesetImage(P, "World")]);
    expect(a?.img).toBe(b?.img);
    expect(calls.filter((c) => c.cmd === "read_file_base64")).toHaveLength(1);
  });
});

describe("caches", () => {
  it("keeps Base64 texts until the file is written, and sheet images until the caches are cleared", async () => {
    let version = 1;
    const calls = installFakeBridge((cmd) => (cmd === "read_file_base64" ? `v${version}` : null));
    const reads = () => calls.filter((c) => c.cmd === "read_file_base64").length;
    const path = "Graphics/Characters/Hero.png";

    expect(await services.readFileBase64(P, path)).toBe("v1");
    expect(await services.readFileBase64(P, path)).toBe("v1");
    expect(reads()).toBe(1);

    const sprite = await services.loadCharacterImage(P, "Hero");
    expect(sprite?.src).toBe("data:image/png;base64,v1");
    version = 2;
    await services.writeProjectFile(P, path, "new");
    expect(await services.readFileBase64(P, path)).toBe("v2");
    expect(reads()).toBe(2);
    // The sheet stays cached under its character key until the caches are cleared.
    expect(await services.loadCharacterImage(P, "Hero")).toBe(sprite);

    services.clearProjectCaches();
    expect((await services.loadCharacterImage(P, "Hero"))?.src).toBe("data:image/png;base64,v2");
  });

  // Each case: when the sheet is first loaded, and how many reads a load after emptying the
  // caches makes ("during": while its project opens; "other": while another project opens).
  it.each<[string, "before" | "during" | "other", boolean, number]>([
    ["a sheet loaded while its project opens outlives emptying the caches", "during", true, 0],
    ["a sheet loaded before the opening is read again", "before", true, 1],
    ["a sheet of another project is read again", "other", true, 1],
    ["after the opening, emptying the caches drops it", "during", false, 1],
  ])("%s", async (_name, loaded, clearWhileOpening, readsAfter) => {
    const calls = installFakeBridge((cmd) => (cmd === "read_file_base64" ? "sheet" : null));
    const reads = () => calls.filter((c) => c.cmd === "read_file_base64").length;
    if (loaded === "before") await services.loadTilesetImage(P, "World");
    const end = services.shareReadsWhileOpening(loaded === "other" ? "/games/other" : P);
    if (loaded !== "before") await services.loadTilesetImage(P, "World");
    if (!clearWhileOpening) end();
    services.clearProjectCaches();
    end();
    const before = reads();
    expect(await services.loadTilesetImage(P, "World")).not.toBeNull();
    expect(reads() - before).toBe(readsAfter);
  });

  it("does not cache empty texts or images that do not decode", async () => {
    let answer = "";
    const calls = installFakeBridge(() => answer);
    expect(await services.loadImage(P, "Graphics/Faces/A.png")).toBeNull();
    answer = "bad";
    expect(await services.loadImage(P, "Graphics/Faces/A.png")).toBeNull();
    expect(calls).toHaveLength(2);
    services.clearProjectCaches();
    answer = "good";
    const img = await services.loadImage(P, "Graphics/Faces/A.png", "image/jpeg");
    expect(img?.src).toBe("data:image/jpeg;base64,good");
    expect(await services.loadImage(P, "Graphics/Faces/A.png")).toBe(img);
    expect(calls).toHaveLength(3);
  });

  it.each<[string, string, string, string[]]>([
    [
      "name and fallback",
      "World",
      "TileA",
      [
        "Graphics/Tilesets/World.png",
        "Graphics/Tilesets/World",
        "Graphics/System/World.png",
        "Graphics/System/World",
        "Graphics/System/TileA.png",
        "Graphics/Tilesets/TileA.png",
      ],
    ],
    ["only a fallback", "", "TileA", ["Graphics/System/TileA.png", "Graphics/Tilesets/TileA.png"]],
  ])("the tileset search with %s tries each path once", async (_name, name, fallback, paths) => {
    const calls = installFakeBridge(() => Promise.reject("missing"));
    await expect(services.findTilesetSheet(P, name, fallback)).resolves.toBe("");
    expect(calls.map((c) => c.args!.relativePath)).toEqual(paths);
  });

  it("remembers the tileset path that answered and names the requested sheet", async () => {
    const calls = installFakeBridge((_cmd, args) =>
      args!.relativePath === "Graphics/System/TileA.png" ? "sheet" : "",
    );
    const first = await services.loadTilesetImage(P, "World", "TileA");
    expect(first?.sheetName).toBe("World");
    expect(first?.img.src).toBe("data:image/png;base64,sheet");
    const readsBefore = calls.length;
    // A second search goes straight to the remembered (and by now cached) path.
    expect(await services.findTilesetSheet(P, "World", "TileA")).toBe("sheet");
    expect(calls.length).toBe(readsBefore);
  });

  it("finds a parallax stored as .JPG at the first attempt and decodes it as JPEG", async () => {
    const calls = installFakeBridge(() => "/9j/4AAQ");
    const img = await services.loadParallaxImage(P, "Sky");
    expect(img?.src).toBe("data:image/jpeg;base64,/9j/4AAQ");
    expect(calls.map((c) => c.args!.relativePath)).toEqual(["Graphics/Parallaxes/Sky"]);
    await expect(services.loadParallaxImage(P, "   ")).resolves.toBeNull();
  });
});

describe("engine detection", () => {
  function projectHost(engine: string, files: string[] | "fail", system: string | "fail") {
    return installFakeBridge((cmd) => {
      if (cmd === "check_project_sync")
        return { has_yaml: true, has_data: true, rvdata_newer: false, engine_type: engine };
      if (cmd === "list_yaml_files") return files === "fail" ? Promise.reject("no listing") : files;
      if (cmd === "read_project_file") return system === "fail" ? Promise.reject("unreadable") : system;
      return null;
    });
  }

  it.each<[string, string, string[] | "fail", string | "fail", string]>([
    ["host answer kept", "xp", "fail", "fail", "xp"],
    ["XP words first", "unknown", ["System.yaml"], "words: x\nterms: y\n", "xp"],
    ["XP magic number", "unknown", ["System.yaml"], "magic_number: 1\n", "xp"],
    ["VX Ace terms", "unknown", ["System.yaml"], "terms: x\n", "vxace"],
    ["VX Ace by Tilesets", "unknown", ["System.yaml", "Tilesets.yaml"], "x: 1\n", "vxace"],
    ["Tilesets without System", "unknown", ["Tilesets.yaml"], "fail", "vxace"],
    ["neither file", "unknown", ["Items.yaml"], "fail", "vx"],
    ["unreadable System", "unknown", ["System.yaml"], "fail", "vx"],
    ["failed listing", "unknown", "fail", "fail", "vx"],
  ])("%s", async (_name, engine, files, system, expected) => {
    const calls = projectHost(engine, files, system);
    await expect(services.detectEngineType(P)).resolves.toBe(expected);
    if (engine !== "unknown") expect(calls.map((c) => c.cmd)).toEqual(["check_project_sync"]);
  });

  it("answers unknown without a project and vxace when the check fails", async () => {
    await expect(services.detectEngineType("")).resolves.toBe("unknown");
    installFakeBridge(() => Promise.reject("no"));
    await expect(services.detectEngineType(P)).resolves.toBe("vxace");
  });
});

describe("opening folders and links", () => {
  it("falls back from the host command to the opener, then to revealing the folder", async () => {
    const calls = installFakeBridge(() => Promise.reject("nope"));
    await services.openProjectFolder(P);
    expect(calls).toEqual([
      { cmd: "open_project_folder", args: { projectPath: P } },
      { cmd: "plugin:opener|open_path", args: { path: P } },
      { cmd: "plugin:opener|reveal_item_in_dir", args: { paths: [P] } },
    ]);
    expect(console.error).toHaveBeenCalledWith("Failed to open project folder:", "nope");
  });

  it("stops at the first way that works", async () => {
    const calls = installFakeBridge((cmd) => (cmd === "plugin:opener|open_path" ? null : Promise.reject("nope")));
    await services.openProjectFolder(P);
    expect(calls.map((c) => c.cmd)).toEqual(["open_project_folder", "plugin:opener|open_path"]);
    expect(console.error).not.toHaveBeenCalled();
  });

  it("opens a link in the browser when the opener fails", async () => {
    const open = vi.spyOn(window, "open").mockImplementation(() => null);
    installFakeBridge(() => Promise.reject("no opener"));
    await services.openExternalUrl("https://example.org/");
    expect(open).toHaveBeenCalledWith("https://example.org/", "_blank", "noopener,noreferrer");
    installFakeBridge(() => null);
    open.mockClear();
    await services.openExternalUrl("https://example.org/");
    expect(open).not.toHaveBeenCalled();
  });
});

describe("askYesNo", () => {
  it.each<[string, unknown, boolean]>([
    ["a promised yes", Promise.resolve(true), true],
    ["a promised no", Promise.resolve(false), false],
    ["a plain yes", true, true],
    ["a plain no", false, false],
  ])("waits for %s", async (_name, answer, expected) => {
    vi.spyOn(window, "confirm").mockImplementation(() => answer as boolean);
    await expect(services.askYesNo("Delete?")).resolves.toBe(expected);
    expect(window.confirm).toHaveBeenCalledWith("Delete?");
  });
});

describe("the record of a write", () => {
  const FILE = "Graphics/Pictures/Sign.png";
  type Route = (path: string, landed: Promise<void>) => Promise<unknown>;
  // The page's own call, and another route (a worker's write of the text it holds) answering or failing.
  const page: Route = (path) => services.writeProjectFile(P, path, "new");
  const worker =
    (fails: boolean): Route =>
    (path, landed) =>
      services.writeProjectFileBy(P, path, async () => {
        await landed;
        if (fails) throw "worker stopped";
        return { digest: undefined };
      });

  it.each<[string, Route, boolean]>([
    ["the page's own write", page, false],
    ["the page's own write that fails", page, true],
    ["a worker's write", worker(false), false],
    ["a worker's write that fails", worker(true), true],
  ])("%s drops the file's cached reads and is logged, ended once it answers", async (_name, route, fails) => {
    let land = () => {};
    const landed = new Promise<void>((resolve) => (land = resolve));
    let version = 1;
    const calls = installFakeBridge(async (cmd) => {
      if (cmd === "read_file_base64") return `v${version}`;
      await landed;
      if (fails) throw "disk full";
    });
    expect(await services.readFileBase64(P, FILE)).toBe("v1");
    const before = services.projectWriteCount(P);

    version = 2;
    const writing = route(FILE, landed);
    expect(services.projectWritesSince(P, before)).toEqual([FILE]);
    expect(services.settledWriteCount(P)).toBe(before);
    expect(await services.readFileBase64(P, FILE)).toBe("v2");

    land();
    if (fails) await expect(writing).rejects.toBeTruthy();
    else await writing;
    expect(services.settledWriteCount(P)).toBe(before + 1);
    expect(calls.filter((c) => c.cmd === "read_file_base64")).toHaveLength(2);
  });
});
