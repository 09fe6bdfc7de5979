// The project-wide readers' way to the project's YAML files: the host reads and parses many files
// at once (read_project_values), and each file's digest is made where the answer is taken in, on the
// reading workers when the page has them (installValueReaders), else here. The files go in
// batches, so that the host parses one batch while the workers take the last one in.
//
//   const answers = await readValueDigests(projectPath, paths, COPIES_DIGEST, ref, { leaveOut: ["data"] });
//   answers[i]  →  { json } | { content } | { same } (its `known` fingerprint matched) | { asText } | { unreadable }
import { readProjectValues } from "../services";
import {
  answersOfEntries,
  type AnyValueDigest,
  type ValueAnswer,
  type ValueDigest,
  type ValuesJob,
} from "./valueAnswers";

export interface ValueReaders {
  /** The job's answers from the readers; undefined when they cannot make them (the page then does). */
  values(job: ValuesJob, digest: AnyValueDigest): Promise<ValueAnswer[] | undefined>;
}

let readers: ValueReaders | undefined;

/** The readers the page's batch reads go to from now on (none: the page's own thread). */
export function installValueReaders(next: ValueReaders | undefined): void {
  readers = next;
}

// Files of a call: enough that the host's threads share its parse, few enough that the first
// answers are taken in while the host parses the next.
const VALUE_BATCH = 8;

export interface ValueReadOptions {
  leaveOut?: readonly string[];
  /** Per path, the fingerprint of the digest held for it. */
  known?: readonly (string | undefined)[];
}

/** A job read here, on the page's thread through its own bridge. */
async function valuesHere(job: ValuesJob, digest: AnyValueDigest): Promise<ValueAnswer[]> {
  try {
    const entries = await readProjectValues(job.projectPath, job.relativePaths, job.leaveOut);
    return answersOfEntries(entries, job, digest);
  } catch (error) {
    const unreadable = typeof error === "string" ? error : String(error);
    return job.relativePaths.map(() => ({ unreadable }));
  }
}

async function batchAnswers(job: ValuesJob, digest: AnyValueDigest): Promise<ValueAnswer[]> {
  let fromReaders: ValueAnswer[] | undefined;
  try {
    fromReaders = readers ? await readers.values(job, digest) : undefined;
  } catch {
    fromReaders = undefined;
  }
  return fromReaders ?? valuesHere(job, digest);
}

/**
 * Each file's digest, in the order of `relativePaths`, each as soon as its batch is answered.
 * Never rejects: a failed call makes its files unreadable.
 */
export function valueDigestsEach<A>(
  projectPath: string,
  relativePaths: readonly string[],
  digest: ValueDigest<A>,
  args: A,
  options: ValueReadOptions = {},
): Promise<ValueAnswer>[] {
  const run = digest as unknown as AnyValueDigest;
  const answers: Promise<ValueAnswer>[] = [];
  for (let from = 0; from < relativePaths.length; from += VALUE_BATCH) {
    const job: ValuesJob = {
      projectPath,
      relativePaths: relativePaths.slice(from, from + VALUE_BATCH),
      leaveOut: [...(options.leaveOut ?? [])],
      digest: digest.name,
      args,
      known: options.known?.slice(from, from + VALUE_BATCH),
    };
    const batch = batchAnswers(job, run);
    job.relativePaths.forEach((_, i) => answers.push(batch.then((all) => all[i])));
  }
  return answers;
}

/** `valueDigestsEach`, all at once. */
export function readValueDigests<A>(
  projectPath: string,
  relativePaths: readonly string[],
  digest: ValueDigest<A>,
  args: A,
  options: ValueReadOptions = {},
): Promise<ValueAnswer[]> {
  return Promise.all(valueDigestsEach(projectPath, relativePaths, digest, args, options));
}
