// Loads the search index of a project through the page's real services (with its parsing workers)
// and reports its digest as "digest", or the failure as "error", then whether a parsing worker's
// script was loaded as "workers".
import { useEffect } from "react";
import type { EngineType } from "../../ui/foundation/model";
import { loadSearchIndex } from "../../ui/search";
import { defineTestPage } from "./lib/testPage";
import { searchDigest } from "./searchDigest";

interface Props {
  projectPath: string;
  mapFiles: string[];
  engineType: EngineType;
}

function Loader({ props, report }: { props: Props; report: (what: string, value: unknown) => void }) {
  useEffect(() => {
    loadSearchIndex(props.projectPath, props.mapFiles, props.engineType, true)
      .then(
        (index) => report("digest", searchDigest(index, props.mapFiles)),
        (error: unknown) => report("error", String(error)),
      )
      .finally(() =>
        report(
          "workers",
          performance.getEntriesByType("resource").some((entry) => entry.name.includes("parseWorker")),
        ),
      );
  }, [props, report]);
  return <p>loading</p>;
}

defineTestPage<Props>((props, report) => <Loader props={props} report={report} />);
