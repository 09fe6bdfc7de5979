// The page's foundation: command services, theme, shared controls, YAML documents and their one
// merge, the engine tag table, assets.

export * from "./services";
export * from "./screenContract";
export * from "./commandContext";
export * from "./outsideEdits";
export * from "./session";
export * from "./theme";
export * from "./controls";
export * from "./engineTags";
export * from "./commandReader";
export * from "./yamlMerge";
export * from "./yamlDocument";
export * from "./yamlValueReader";
export * from "./yamlList";
export * from "./history";
export * from "./plainRecord";
export * from "./idQuery";
export * from "./assetKinds";
export * from "./assets";
export * from "./slices";
export * from "./values/valueAnswers";
export * from "./values/valueReads";
export * from "./values/countDigests";
export * from "./mapFiles";
