// Parses map files off the page's thread for the search index. Answers each text with the map's
// searched fields, the reason it cannot be read, or a request to parse it on the page instead
// (when the values cannot be passed back).
import { mapFieldsOf, parsePlain } from "./parsePlain";

export interface ParseRequest {
  id: number;
  text: string;
}

export type ParseAnswer = { id: number; plain: unknown } | { id: number; error: string } | { id: number; retry: true };

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ParseRequest>) => void) | null;
  postMessage(answer: ParseAnswer): void;
};

scope.onmessage = (event) => {
  const { id, text } = event.data;
  let answer: ParseAnswer;
  try {
    const parsed = parsePlain(text);
    answer = parsed.error !== undefined ? { id, error: parsed.error } : { id, plain: mapFieldsOf(parsed.plain) };
  } catch {
    answer = { id, retry: true };
  }
  try {
    scope.postMessage(answer);
  } catch {
    scope.postMessage({ id, retry: true });
  }
};
