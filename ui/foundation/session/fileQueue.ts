// Read-change-write steps on one file run one after another, so that two changes started close
// together both reach the file instead of the later write dropping the earlier one.

const tails = new Map<string, Promise<unknown>>();

/** Runs `task` after every task queued before it under the same key, failed or not. */
function inTurn<T>(key: string, task: () => Promise<T>): Promise<T> {
  const previous = tails.get(key) ?? Promise.resolve();
  const result = previous.then(task, task);
  const tail = result.then(
    () => {},
    () => {},
  );
  tails.set(key, tail);
  void tail.then(() => {
    if (tails.get(key) === tail) tails.delete(key);
  });
  return result;
}

/** Runs `task` in turn with the other changes of one project file (the name operations' too). */
export function inFileTurn<T>(projectPath: string, path: string, task: () => Promise<T>): Promise<T> {
  return inTurn(`${projectPath}\n${path}`, task);
}
