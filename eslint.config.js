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
);
