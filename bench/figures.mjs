// Small helpers the Node benchmarks share for their figures.

/** "  ABOVE AIM" when a figure is above its aim, else nothing. */
export const aim = (value, limit) => (value > limit ? "  ABOVE AIM" : "");

export const ms = (value) => `${value.toFixed(1)} ms`;

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

/** Runs `run` once: [milliseconds, its result]. */
export function time(run) {
  const start = performance.now();
  const result = run();
  return [performance.now() - start, result];
}
