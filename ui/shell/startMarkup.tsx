// The start page's welcome screen, drawn by the page's own components in each language and
// theme. The build puts it into index.html; there the start script shows the stored language and
// theme at once, with a copy of the sample project's row for each recent project, and the page's
// script later takes it over as it stands.
import { renderToString } from "react-dom/server";
import { i18n, LANGUAGES } from "../foundation/page/i18n";
import { THEME_STORAGE_KEY, type Theme } from "../foundation/page/theme";
import { PageRoot } from "./PageRoot";
import { RECENT_PROJECTS_KEY } from "./recentProjects";

/** The one recent project of the drawn screens; its row is the pattern for the stored ones. */
const SAMPLE_RECENT_PROJECT = "/velk-start-sample";
const START_THEMES: readonly Theme[] = ["dark", "light"];

/** Every variant in a template; the components read the given storage, the page's own. */
export async function renderStartMarkup(storage: Storage): Promise<string> {
  const shownLanguage = i18n.language;
  const variants: string[] = [];
  for (const language of LANGUAGES) {
    await i18n.changeLanguage(language);
    if (i18n.language !== language || !i18n.hasResourceBundle(language, "translation")) {
      throw new Error(`The start page could not be drawn in "${language}": its catalogue did not load`);
    }
    for (const theme of START_THEMES) {
      storage.clear();
      storage.setItem(THEME_STORAGE_KEY, theme);
      storage.setItem(RECENT_PROJECTS_KEY, JSON.stringify([SAMPLE_RECENT_PROJECT]));
      variants.push(`<div data-language="${language}" data-theme="${theme}">${renderToString(<PageRoot />)}</div>`);
    }
  }
  await i18n.changeLanguage(shownLanguage);
  storage.clear();
  return `<template id="velk-start" data-sample="${SAMPLE_RECENT_PROJECT}">${variants.join("")}</template>`;
}
