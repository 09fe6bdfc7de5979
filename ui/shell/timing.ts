// Small waits that let the page draw a busy state and keep fast work from flashing by.
export function sleep(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Waits for the work and for at least `ms`; a failure is passed on only after both. */
export async function atLeast<T>(work: Promise<T>, ms: number): Promise<T> {
  const [outcome] = await Promise.allSettled([work, sleep(ms)]);
  if (outcome.status === "rejected") throw outcome.reason;
  return outcome.value;
}
