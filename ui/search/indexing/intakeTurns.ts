// The page takes the index's files in between its frames: for at most SLICE_MS after a frame, one
// after another in the same task, then it lets the next one be drawn. The host's answers arrive in
// batches, and a batch taken in at once held frames back. A task of its own for each file was far
// slower in the window: the waits between those tasks took most of each slice. A page
// that draws no frames (hidden) goes on after WAIT_MS.
//
//   intakeTurn()  resolves when the next file may be taken in
// Half a frame: with the slice taken up whole, 10 ms made frames miss their turn more often.
export const SLICE_MS = 8;
const WAIT_MS = 100;

export interface TurnClock {
  now(): number;
  /** Resolves once the page has drawn its next frame. */
  afterFrame(): Promise<void>;
}

/** Turns given one after another, in the order asked. */
export function turnsOf(clock: TurnClock): () => Promise<void> {
  let turns: Promise<void> = Promise.resolve();
  let sliceStart = -Infinity;
  const waitTurn = async () => {
    if (clock.now() - sliceStart < SLICE_MS) return;
    await clock.afterFrame();
    sliceStart = clock.now();
  };
  return () => {
    const turn = turns.then(waitTurn);
    turns = turn;
    return turn;
  };
}

function afterFrame(): Promise<void> {
  if (typeof requestAnimationFrame !== "function") return new Promise((resolve) => setTimeout(resolve, 0));
  return new Promise((resolve) => {
    const timer = setTimeout(resolve, WAIT_MS);
    requestAnimationFrame(() => {
      clearTimeout(timer);
      setTimeout(resolve, 0);
    });
  });
}

export const intakeTurn = turnsOf({ now: () => performance.now(), afterFrame });
