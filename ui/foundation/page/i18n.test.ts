import i18next from "i18next";
import { afterEach, describe, expect, it as test } from "vitest";
import en from "../../locales/en.json";
import it from "../../locales/it.json";
import {
  getLanguage,
  i18n,
  initMessageCatalog,
  isMacPlatform,
  LANGUAGE_STORAGE_KEY,
  setLanguage,
  storedLanguage,
  type PlatformInfo,
} from "./i18n";

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const data = new Map(Object.entries(initial));
  return {
    get length() {
      return data.size;
    },
    clear: () => data.clear(),
    getItem: (key) => data.get(key) ?? null,
    key: (index) => [...data.keys()][index] ?? null,
    removeItem: (key) => void data.delete(key),
    setItem: (key, value) => void data.set(key, String(value)),
  };
}

function catalogue(stored?: string, mod = "Ctrl") {
  const storage = memoryStorage(stored === undefined ? {} : { [LANGUAGE_STORAGE_KEY]: stored });
  const resources = { en: { translation: en }, it: { translation: it } };
  return { storage, instance: initMessageCatalog(i18next.createInstance(), { storage, mod, resources }) };
}

describe("lookups", () => {
  const { instance } = catalogue();
  const cases: [string, string, Record<string, unknown>, string][] = [
    ["en", "templates.pageCount", { count: 0 }, "0 pages"],
    ["en", "templates.pageCount", { count: 1 }, "1 page"],
    ["it", "templates.pageCount", { count: 1 }, "1 pagina"],
    ["it", "templates.pageCount", { count: 2 }, "2 pagine"],
    ["en", "moveRoute.commandsCount", { count: 1 }, "1 command"],
    ["en", "moveRoute.commandsCount", { count: 0 }, "0 commands"],
    ["it", "moveRoute.commandsCount", { count: 1 }, "1 comando"],
    ["it", "moveRoute.commandsCount", { count: 5 }, "5 comandi"],
    // Italian's own rules call a million "many"; the catalogue knows only two forms.
    ["it", "globalSearch.usagesCount", { count: 1000000 }, "1000000 utilizzi"],
    ["en", "globalSearch.resultsCount", { count: 1.5 }, "Found 1.5 occurrences"],
    [
      "en",
      "templates.unstarInstancesWarning",
      { count: 1 },
      "There is 1 instance linked to this template across your maps:",
    ],
    ["en", "maps.deleteEventConfirm", { id: 3, name: "Chest" }, "Delete Event #3 (Chest)?"],
    ["it", "maps.deleteEventConfirm", { id: 3, name: "Chest" }, "Eliminare l'evento #3 (Chest)?"],
    ["en", "app.savedChanges", { file: "<b>Map001.yaml</b>" }, "Saved changes to <b>Map001.yaml</b>"],
    ["en", "app.savedChanges", {}, "Saved changes to {{file}}"],
    ["en", "database.undo", {}, "Undo (Ctrl+Z)"],
    ["it", "globalSearch.title", {}, "Cerca (Ctrl+F)"],
    [
      "it",
      "header.projectPathTitle",
      { path: "/p" },
      "Percorso del progetto: /p\nFai clic per scegliere un'altra cartella di progetto",
    ],
    ["it", "no.such.key", {}, "no.such.key"],
    ["en", "no.such.key", { defaultValue: "Fallback" }, "Fallback"],
  ];
  test.each(cases)("%s %s %j", (language, key, options, expected) => {
    expect(instance.getFixedT(language)(key, options)).toBe(expected);
  });

  test("an English-only text shows when the current language lacks it", () => {
    instance.addResource("en", "translation", "only.english", "Only English");
    expect(instance.getFixedT("it")("only.english")).toBe("Only English");
  });

  test("a Mac modifier fills every text that names it", () => {
    const mac = catalogue(undefined, "Cmd").instance;
    expect(mac.t("database.undo")).toBe("Undo (Cmd+Z)");
    expect(mac.getFixedT("it")("scripts.modifiedBadge")).toBe("Modificato (Cmd+S)");
  });
});

describe("Mac test", () => {
  const cases: [PlatformInfo, boolean][] = [
    [{ hostOs: "macos", userAgent: "X11; Linux" }, true],
    [{ hostOs: "linux", legacyPlatform: "MacIntel" }, false],
    [{ structuredPlatform: "macOS" }, true],
    [{ structuredPlatform: "Linux", userAgent: "Macintosh" }, false],
    [{ legacyPlatform: "MacIntel" }, true],
    [{ legacyPlatform: "iPad" }, true],
    [{ legacyPlatform: "Linux x86_64", userAgent: "Mozilla/5.0 (X11; Linux x86_64)" }, false],
    [{ legacyPlatform: "", userAgent: "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_13)" }, true],
    [{}, false],
  ];
  test.each(cases)("%j", (info, expected) => {
    expect(isMacPlatform(info)).toBe(expected);
  });
});

describe("stored language", () => {
  test.each([
    ["it", "it", "Modifiche salvate in a"],
    ["en", "en", "Saved changes to a"],
    ["", "en", "Saved changes to a"],
    ["fr", "fr", "Saved changes to a"],
  ])("stored %j starts in %s", (stored, language, text) => {
    const { storage, instance } = catalogue(stored);
    expect(instance.language).toBe(language);
    expect(instance.t("app.savedChanges", { file: "a" })).toBe(text);
    // Start-up never rewrites the stored choice.
    expect(storage.getItem(LANGUAGE_STORAGE_KEY)).toBe(stored);
  });

  test("an unknown stored language counts with the two English forms", () => {
    // The library's French rules would call 0 "one".
    expect(catalogue("fr").instance.t("templates.pageCount", { count: 0 })).toBe("0 pages");
  });

  test("missing storage starts in English", () => {
    expect(storedLanguage(undefined)).toBe("en");
    expect(storedLanguage(memoryStorage())).toBe("en");
  });

  test("a change of language is stored", async () => {
    const { storage, instance } = catalogue("fr");
    await instance.changeLanguage("it");
    expect(storage.getItem(LANGUAGE_STORAGE_KEY)).toBe("it");
  });

  describe("the page instance", () => {
    afterEach(async () => {
      await setLanguage("en");
      localStorage.removeItem(LANGUAGE_STORAGE_KEY);
    });

    test("setLanguage switches the shared instance and stores the code", async () => {
      await setLanguage("it");
      expect(getLanguage()).toBe("it");
      expect(i18next.t("common.cancel")).toBe("Annulla");
      expect(i18n.t("database.redo")).toBe("Ripeti (Ctrl+Shift+Z)");
      expect(localStorage.getItem(LANGUAGE_STORAGE_KEY)).toBe("it");
    });
  });
});
