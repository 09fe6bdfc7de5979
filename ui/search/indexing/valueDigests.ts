// The digests the reading workers make of the host's values, by name: the index's, the template
// scan's and the sidebar's. A digest a worker does not know is made by the page instead.
import { LIST_COUNT_DIGEST, NAME_COUNTS_DIGEST } from "../../foundation/host/values/countDigests";
import { WHOLE_VALUES, type AnyValueDigest } from "../../foundation/host/values/valueAnswers";
import { TEMPLATE_COPIES_DIGEST } from "../../map/eventModel";
import { SEARCH_MAP_DIGEST } from "./mapFields";

const KNOWN: AnyValueDigest[] = [
  WHOLE_VALUES,
  SEARCH_MAP_DIGEST,
  TEMPLATE_COPIES_DIGEST,
  LIST_COUNT_DIGEST,
  NAME_COUNTS_DIGEST,
];

export const VALUE_DIGESTS: Readonly<Record<string, AnyValueDigest>> = Object.fromEntries(
  KNOWN.map((digest) => [digest.name, digest]),
);
