// The one queue of a project file's reads and writes: read-change-write steps and writes run one
// after another, so that two changes started close together both reach the file instead of the
// later write dropping the earlier one.

interface Queue {
  tail: Promise<unknown>;
  /** Tasks queued or running; the queue is dropped when the last one ends. */
  pending: number;
}

const queues = new Map<string, Queue>();

/** Runs `task` after every task queued before it under the same key, failed or not. */
function inTurn<T>(key: string, task: () => Promise<T>): Promise<T> {
  const queue = queues.get(key) ?? { tail: Promise.resolve(), pending: 0 };
  queues.set(key, queue);
  queue.pending += 1;
  const run = async (): Promise<T> => {
    try {
      return await task();
    } finally {
      // Before the caller hears the outcome, so that it finds the file's turns over.
      queue.pending -= 1;
      if (queue.pending === 0 && queues.get(key) === queue) queues.delete(key);
    }
  };
  const result = queue.tail.then(run, run);
  queue.tail = result.then(
    () => {},
    () => {},
  );
  return result;
}

const keyOf = (projectPath: string, path: string): string => `${projectPath}\n${path}`;

/**
 * Runs `task` in turn with the other changes of one project file (the name operations' too). A
 * task must not wait for another turn of its own file: that turn waits for the task.
 */
export function inFileTurn<T>(projectPath: string, path: string, task: () => Promise<T>): Promise<T> {
  return inTurn(keyOf(projectPath, path), task);
}

/** Whether a turn of the file is queued or running. */
export function fileTurnPending(projectPath: string, path: string): boolean {
  return queues.has(keyOf(projectPath, path));
}
