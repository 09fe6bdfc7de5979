// The page's message catalogues: English and Italian texts looked up by dotted key.
import i18next, { type BackendModule, type i18n as I18nInstance, type Resource, type ResourceKey } from "i18next";
import { initReactI18next } from "react-i18next";
import { hostBridge } from "../host/bridge";

export const LANGUAGE_STORAGE_KEY = "velk_language";
const DEFAULT_LANGUAGE = "en";
export const LANGUAGES = ["en", "it"] as const;
export type Language = (typeof LANGUAGES)[number];

// Each catalogue is a chunk of its own: the page's first script stays small, and loads only the
// languages it shows.
const CATALOGUES: Record<Language, () => Promise<{ default: ResourceKey }>> = {
  en: () => import("../../locales/en.json"),
  it: () => import("../../locales/it.json"),
};

function isLanguage(code: string): code is Language {
  return (LANGUAGES as readonly string[]).includes(code);
}

/** The catalogues a language needs at once: English (the fallback), and the language itself. */
async function loadCatalogues(language: string): Promise<Resource> {
  const codes: Language[] =
    isLanguage(language) && language !== DEFAULT_LANGUAGE ? [DEFAULT_LANGUAGE, language] : [DEFAULT_LANGUAGE];
  const loaded = await Promise.all(codes.map((code) => CATALOGUES[code]()));
  return Object.fromEntries(codes.map((code, index) => [code, { translation: loaded[index].default }]));
}

// A language chosen later is loaded before the switch; unknown codes have no catalogue.
const laterCatalogues: BackendModule = {
  type: "backend",
  init: () => {},
  read(language, _namespace, done) {
    if (!isLanguage(language)) return done(null, {});
    CATALOGUES[language]().then(
      (catalogue) => done(null, catalogue.default),
      (error: unknown) => done(String(error), false),
    );
  },
};

/** What the Mac test looks at; every field may be missing. */
export interface PlatformInfo {
  hostOs?: string;
  structuredPlatform?: string;
  legacyPlatform?: string;
  userAgent?: string;
}

/** The host names its own system; otherwise the browser's platform reports decide. */
export function isMacPlatform(info: PlatformInfo): boolean {
  if (info.hostOs) return /mac|darwin/i.test(info.hostOs);
  if (info.structuredPlatform) return /mac/i.test(info.structuredPlatform);
  if (info.legacyPlatform && /mac|iphone|ipod|ipad/i.test(info.legacyPlatform)) return true;
  return /macintosh|mac os x/i.test(info.userAgent ?? "");
}

function modifierKeyName(info: PlatformInfo): "Cmd" | "Ctrl" {
  return isMacPlatform(info) ? "Cmd" : "Ctrl";
}

function currentPlatform(): PlatformInfo {
  if (typeof navigator === "undefined") return { hostOs: hostBridge()?.os };
  const withData = navigator as Navigator & { userAgentData?: { platform?: string } };
  return {
    hostOs: hostBridge()?.os,
    structuredPlatform: withData.userAgentData?.platform,
    legacyPlatform: navigator.platform,
    userAgent: navigator.userAgent,
  };
}

function browserStorage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/** The stored code as it is (an unknown one stays until the user picks a language); empty gives English. */
export function storedLanguage(storage: Storage | undefined): string {
  try {
    return storage?.getItem(LANGUAGE_STORAGE_KEY) || DEFAULT_LANGUAGE;
  } catch {
    return DEFAULT_LANGUAGE;
  }
}

// Exactly two forms: "_one" for a count of 1 and "_other" for every other count, in every
// language (the library's own rules would pick other forms, e.g. Italian "many" for a million).
const TWO_FORM_RULE = {
  select: (count: number) => (count === 1 ? "one" : "other"),
  resolvedOptions: () => ({ pluralCategories: ["one", "other"] }),
};

interface CatalogueEnvironment {
  storage: Storage | undefined;
  mod: string;
  /** The catalogues there from the start (see loadCatalogues); others load when chosen. */
  resources: Resource;
}

/** Initialises an instance; used for the page's own instance and in tests. */
export function initMessageCatalog(instance: I18nInstance, env: CatalogueEnvironment): I18nInstance {
  instance
    .use(laterCatalogues)
    .use(initReactI18next)
    .init({
      resources: env.resources,
      partialBundledLanguages: true,
      lng: storedLanguage(env.storage),
      fallbackLng: DEFAULT_LANGUAGE,
      load: "currentOnly",
      ns: ["translation"],
      defaultNS: "translation",
      nsSeparator: false,
      initAsync: false,
      interpolation: { escapeValue: false, defaultVariables: { mod: env.mod } },
    });
  const resolver = instance.services.pluralResolver as unknown as { getRule: () => typeof TWO_FORM_RULE };
  resolver.getRule = () => TWO_FORM_RULE;
  // Registered after start-up, so that only a real change is written.
  instance.on("languageChanged", (language: string) => {
    try {
      env.storage?.setItem(LANGUAGE_STORAGE_KEY, language);
    } catch {
      // Storage may be full or blocked; the language still applies for this run.
    }
  });
  return instance;
}

const pageStorage = browserStorage();
export const i18n: I18nInstance = initMessageCatalog(i18next, {
  storage: pageStorage,
  mod: modifierKeyName(currentPlatform()),
  resources: await loadCatalogues(storedLanguage(pageStorage)),
});

export function getLanguage(): string {
  return i18n.language;
}

/** Switches every screen to the language and stores the choice. */
export async function setLanguage(language: string): Promise<void> {
  await i18n.changeLanguage(language);
}
