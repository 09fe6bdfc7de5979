import js from "@eslint/js";
import reactHooks from "eslint-plugin-react-hooks";
import globals from "globals";
import tseslint from "typescript-eslint";

// The page's floors, from the top: a floor imports only the floors below it, a feature only through
// its index.ts (the database also through tabs.ts, the events and the map through the models a
// worker can load), and tests also through a feature's testing/.
const FLOORS = ["shell", "search", "events", "map", "database", "settings", "scripts", "foundation"];
const ENTRIES = {
  database: "index(\\.ts)?$|tabs$",
  events: "index(\\.ts)?$|commandModel$",
  map: "index(\\.ts)?$|eventModel$",
};
const SOURCES = "{ts,tsx,mjs}";

// Imports are relative, so a file's depth below ui/ tells which "../" run leaves its floor.
function floorRules(floor, depth, test) {
  const up = `^(\\.\\./){${depth}}`;
  const above = FLOORS.slice(0, FLOORS.indexOf(floor));
  const features = FLOORS.slice(1, -1).filter((other) => other !== floor && !above.includes(other));
  const patterns = [
    ...above.map((higher) => ({
      regex: `${up}${higher}(/|$)`,
      message: `The ${floor} floor may not import ${higher}, a floor above it (${FLOORS.join(", ")}).`,
    })),
    ...features.map((feature) => ({
      regex: `${up}${feature}/(?!${ENTRIES[feature] ?? "index(\\.ts)?$"}${test ? "|testing/" : ""})`,
      message: `Other features reach ${feature} only through its index.ts.`,
    })),
  ];
  return patterns.length === 0
    ? []
    : [{ files: [sourcesAt(floor, depth, test)], rules: { "no-restricted-imports": ["error", { patterns }] } }];
}

function sourcesAt(floor, depth, test) {
  return `ui/${floor}/${"*/".repeat(depth - 1)}*${test ? ".test" : ""}.${SOURCES}`;
}

const floorChecks = FLOORS.flatMap((floor) =>
  [1, 2, 3, 4, 5, 6].flatMap((depth) => [...floorRules(floor, depth, false), ...floorRules(floor, depth, true)]),
);

// The foundation's pure layers: the model and the YAML engine on it import neither React nor the
// host, the session, the page's language and look, the controls or the assets, so that models and
// workers can load them alone; their tests may take both pure layers. Their files keep the floor's
// rule too, since a later rule replaces it.
const FOUNDATION_LAYERS = ["model", "yaml", "host", "session", "page", "controls", "assets"];
const PURE_LAYERS = { model: [], yaml: ["model"] };
const REACT = "^(react|react-dom|react-i18next|lucide-react|@testing-library/react)(/|$)";

function pureLayerRules(layer, depth, test) {
  const allowed = test ? Object.keys(PURE_LAYERS) : [layer, ...PURE_LAYERS[layer]];
  const barred = FOUNDATION_LAYERS.filter((other) => !allowed.includes(other));
  const message = `The foundation's ${layer} layer is pure: it imports only ${allowed.join(" and ")}.`;
  const patterns = [
    ...floorRules("foundation", depth, test).flatMap((check) => check.rules["no-restricted-imports"][1].patterns),
    { regex: `^(\\.\\./)+(foundation/)?(${barred.join("|")})(/|$)`, message },
    { regex: REACT, message: `The foundation's ${layer} layer is pure: no React.` },
  ];
  const files = `ui/foundation/${layer}/${"*/".repeat(depth - 2)}*${test ? ".test" : ""}.${SOURCES}`;
  return { files: [files], rules: { "no-restricted-imports": ["error", { patterns }] } };
}

const pureLayerChecks = Object.keys(PURE_LAYERS).flatMap((layer) =>
  [2, 3, 4, 5, 6].flatMap((depth) => [pureLayerRules(layer, depth, false), pureLayerRules(layer, depth, true)]),
);

export default tseslint.config(
  { ignores: ["dist/", "dist-scripts/", "build/", "build-*/", "node_modules/", "e2e/artifacts/"] },
  js.configs.recommended,
  tseslint.configs.recommended,
  {
    languageOptions: {
      ecmaVersion: 2022,
      globals: { ...globals.browser, ...globals.node },
    },
    plugins: { "react-hooks": reactHooks },
    rules: {
      "react-hooks/rules-of-hooks": "error",
      "react-hooks/exhaustive-deps": "error",
      "@typescript-eslint/no-unused-vars": [
        "error",
        { argsIgnorePattern: "^_", varsIgnorePattern: "^_", caughtErrorsIgnorePattern: "^_" },
      ],
    },
  },
  ...floorChecks,
  ...pureLayerChecks,
);
