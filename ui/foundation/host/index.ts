// The host's input and output: the command services, the bridge and the channel it lends to
// workers, large texts, shared reads and caches, the project's batch reads, edits made outside.
export * from "./services";
export * from "./outsideEdits";
export * from "./fileQueue";
export * from "./values/valueAnswers";
export * from "./values/valueReads";
export * from "./values/countDigests";
