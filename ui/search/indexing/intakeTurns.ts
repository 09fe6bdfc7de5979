// The page takes the index's files in between its frames: after a frame, one after another in the
// same task until shortly before the next frame is due, then it lets that one be drawn. The slice
// ends at a time taken from the frame's start, not a fixed time after the slice began: what the
// page spent drawing the frame (and the wait for the task after it) comes off the slice, so an
// idle page takes files in for most of each frame and a busy one for little of it. The host's
// answers arrive in batches, and a batch taken in at once held frames back. A task of its own for
// each file was far slower in the window: the waits between those tasks took most of each slice.
// A page that draws no frames (hidden) goes on after WAIT_MS.
//
//   intakeTurn()  resolves when the next file may be taken in
// The frame interval the slices keep to: a faster display is drawn at every other refresh while
// the index loads.
export const FRAME_MS = 1000 / 60;
// What the slice leaves before the next frame is due: the browser's own work for that frame
// starts there, and a file begun just before the end runs over it.
export const MARGIN_MS = 4;
const WAIT_MS = 100;

export interface TurnClock {
  now(): number;
  /** Resolves once the page has drawn its next frame, with the time that frame started. */
  afterFrame(): Promise<number>;
}

/** Turns given one after another, in the order asked. */
export function turnsOf(clock: TurnClock): () => Promise<void> {
  let turns: Promise<void> = Promise.resolve();
  let sliceEnd = -Infinity;
  const waitTurn = async () => {
    if (clock.now() < sliceEnd) return;
    // After a frame one file is always taken in, however little of the slice is left.
    sliceEnd = (await clock.afterFrame()) + FRAME_MS - MARGIN_MS;
  };
  return () => {
    const turn = turns.then(waitTurn);
    turns = turn;
    return turn;
  };
}

function afterFrame(): Promise<number> {
  if (typeof requestAnimationFrame !== "function")
    return new Promise((resolve) => setTimeout(() => resolve(performance.now()), 0));
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(performance.now()), WAIT_MS);
    requestAnimationFrame((start) => {
      clearTimeout(timer);
      // The frame is drawn once its callbacks have run: the slice starts in the task after it.
      setTimeout(() => resolve(start), 0);
    });
  });
}

export const intakeTurn = turnsOf({ now: () => performance.now(), afterFrame });
