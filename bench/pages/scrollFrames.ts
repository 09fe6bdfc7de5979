// Frame times while a list scrolls by `step` pixels a frame (wrapping at its end): the benchmark
// pages scroll their lists with it.
export function scrollFrames(list: HTMLElement, frames: number, step: number): Promise<number[]> {
  return new Promise((resolve) => {
    const times: number[] = [];
    let last = performance.now();
    const frame = (now: number) => {
      times.push(now - last);
      last = now;
      if (times.length > frames) {
        resolve(times.slice(1));
        return;
      }
      list.scrollTop = (list.scrollTop + step) % (list.scrollHeight - list.clientHeight);
      requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
  });
}
