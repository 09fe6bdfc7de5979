// Builds the scripts the host places in the page before the page's own (ui/pageScripts), one file
// each, into dist-scripts/, which the host embeds beside the page. Each file is one function
// expression of the values the host calls it with (src/lib/shell/page_scripts.cpp); a script on
// its own bundles what it imports, since it runs before any of the page's modules.
import { build } from "vite";

const SCRIPTS = ["channel", "dialog", "opener"];
const OUT = "dist-scripts";

for (const [index, name] of SCRIPTS.entries()) {
  await build({
    configFile: false,
    publicDir: false,
    logLevel: "warn",
    build: {
      outDir: OUT,
      emptyOutDir: index === 0,
      target: "es2022",
      minify: false,
      lib: { entry: `ui/pageScripts/${name}.ts`, formats: ["es"], fileName: () => `${name}.js` },
      rolldownOptions: { output: { postBanner: '(function (values) {\n"use strict";', postFooter: "})" } },
    },
  });
}
