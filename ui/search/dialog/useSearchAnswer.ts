// The shown tab's answer from the search source: asked again whenever what the tab searches or
// the source changes. An answer overtaken by a newer query is dropped; until the newer one comes
// the previous answer stays shown, unless the source is gone (its index loads) or is another
// project's.
import { useEffect, useRef, useState } from "react";
import type { QueryHits, SearchSource } from "../indexing/searchSource";
import type { DialogState } from "./dialogState";

/** A query's answer with the source and the inputs it answers, which its later rows are asked with. */
export interface SearchAnswer {
  source: SearchSource;
  state: DialogState;
  hits: QueryHits;
}

/** The maps' hits that come with the answer: enough for the first screens of rows. */
const FIRST_HITS = 200;

export function useSearchAnswer(source: SearchSource | null, searched: DialogState): SearchAnswer | null {
  const [answer, setAnswer] = useState<SearchAnswer | null>(null);
  const [seen, setSeen] = useState(source);
  if (seen !== source) {
    // What a load replaces is not shown again once it ends.
    setSeen(source);
    if (!source) setAnswer(null);
  }
  const request = useRef(0);

  useEffect(() => {
    const mine = ++request.current;
    if (!source) return;
    source.query(searched, FIRST_HITS).then(
      (hits) => {
        if (mine === request.current) setAnswer({ source, state: searched, hits });
      },
      (error: unknown) => console.error("Failed to search:", error),
    );
  }, [source, searched]);

  if (!source || answer?.source.projectPath !== source.projectPath) return null;
  return answer;
}
