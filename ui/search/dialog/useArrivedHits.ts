// The maps' hits of the shown answer that its rows in view need: those that did not come with the
// answer are asked of the source by parts, and the rows show them as they arrive.
import { useEffect, useMemo, useState } from "react";
import { ArrivedHits } from "./arrivedHits";
import { missingParts, type ResultLayout } from "./resultGroups";
import type { SearchAnswer } from "./useSearchAnswer";

export function useArrivedHits(
  answer: SearchAnswer | null,
  layout: ResultLayout | null,
  start: number,
  end: number,
): ArrivedHits | null {
  const arrived = useMemo(() => answer && new ArrivedHits(answer.hits), [answer]);
  const [, setArrivals] = useState(0);

  useEffect(() => {
    if (!answer || !arrived || !layout) return;
    for (const part of arrived.ask(missingParts(layout, start, end, arrived))) {
      answer.source.mapHits(answer.state, part.fileName, part.from, part.to).then(
        (hits) => {
          arrived.put(part, hits);
          setArrivals((n) => n + 1);
        },
        (error: unknown) => {
          arrived.forget(part);
          console.error(`Failed to get the hits of ${part.fileName}:`, error);
        },
      );
    }
  }, [answer, arrived, layout, start, end]);

  return arrived;
}
