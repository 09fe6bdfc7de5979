// Reads the command context's names off the page's thread: the four files are large in a big game
// (thousands of items, long common events), and only their names are wanted.
import { contextListsFrom, type ContextLists, type ContextTexts } from "./commandContext";

export type ContextAnswer = { lists: ContextLists } | { retry: true };

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ContextTexts>) => void) | null;
  postMessage(answer: ContextAnswer): void;
};

scope.onmessage = (event) => {
  let answer: ContextAnswer;
  try {
    answer = { lists: contextListsFrom(event.data) };
  } catch {
    answer = { retry: true };
  }
  scope.postMessage(answer);
};
