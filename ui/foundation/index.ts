// The page's foundation: command services, theme, shared controls, list documents, assets.

export * from "./services";
export * from "./theme";
export * from "./controls";
export * from "./yamlList";
export * from "./assetKinds";
export * from "./assets";
