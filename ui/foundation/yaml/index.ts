// The YAML engine: the scanner and the readers of the project's files, the source writer that
// keeps a file's own text, the documents and lists, and the one merge every write goes through.
// Pure: no React, no host call; it stands on the model only.
export * from "./yamlMerge";
export * from "./yamlDocument";
export * from "./yamlValueReader";
export * from "./yamlList";
