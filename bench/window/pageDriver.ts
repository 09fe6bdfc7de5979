// What the window benchmarks' script does inside the page: waiting for the page, clicking it,
// frame and stall clocks, the command log, and the messages to the benchmark runner (through the
// window's hook, bench/window_bench_hook.cpp, or Chromium's binding, bench/window-bench.mjs).

/** The window's processes at a moment (all 0 outside the window). */
export interface Memory {
  /** Resident memory of the web process and of the program. */
  webKib: number;
  uiKib: number;
  /** The program's largest resident memory so far. */
  uiPeakKib?: number;
  /** Processor time they have used so far. */
  webCpuMs: number;
  uiCpuMs: number;
}

interface Channel {
  postMessage(text: string): Promise<unknown>;
}

type BenchWindow = Window & { webkit?: { messageHandlers?: { velkBench?: Channel } } };

/** Sends a message to the runner; answers the memory figures of that moment. */
export async function send(message: Record<string, unknown>): Promise<Memory> {
  const channel = (window as BenchWindow).webkit?.messageHandlers?.velkBench;
  const answer = await channel?.postMessage(JSON.stringify(message));
  return typeof answer === "string" ? (JSON.parse(answer) as Memory) : { webKib: 0, uiKib: 0, webCpuMs: 0, uiCpuMs: 0 };
}

export const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
export const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

/** Polls `probe` every 5 ms until it answers something; fails after `timeoutMs`. */
export async function until<T>(what: string, probe: () => T | null | undefined | false, timeoutMs = 240_000) {
  const start = performance.now();
  for (;;) {
    const value = probe();
    if (value) return value;
    if (performance.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    await sleep(5);
  }
}

/**
 * The moment `probe` first holds, seen by a mutation observer (attributes included), so that the
 * time is that of the change, not of a poll.
 */
export function whenTrue(what: string, probe: () => boolean, timeoutMs = 240_000): Promise<number> {
  return new Promise((resolve, reject) => {
    if (probe()) return resolve(performance.now());
    const timer = setTimeout(() => {
      observer.disconnect();
      reject(new Error(`timed out waiting for ${what}`));
    }, timeoutMs);
    const observer = new MutationObserver(() => {
      if (!probe()) return;
      observer.disconnect();
      clearTimeout(timer);
      resolve(performance.now());
    });
    observer.observe(document.documentElement, {
      childList: true,
      subtree: true,
      attributes: true,
      characterData: true,
    });
  });
}

export function byTestId<T extends HTMLElement = HTMLElement>(id: string, root: ParentNode = document): T | null {
  return root.querySelector<T>(`[data-testid="${id}"]`);
}

/** A button named `name` by its label, title or text. */
export function button(name: string, root: ParentNode = document): HTMLButtonElement | null {
  for (const el of root.querySelectorAll<HTMLButtonElement>("button")) {
    const label = el.getAttribute("aria-label") ?? el.title ?? "";
    if (label === name || el.textContent?.trim() === name) return el;
  }
  return null;
}

export function textElement(text: string, root: ParentNode = document): HTMLElement | null {
  for (const el of root.querySelectorAll<HTMLElement>("*")) {
    if (el.childElementCount === 0 && el.textContent?.trim() === text) return el;
  }
  return null;
}

export function mouse(el: Element, type: string, init: MouseEventInit = {}): void {
  const box = el.getBoundingClientRect();
  el.dispatchEvent(
    new MouseEvent(type, {
      bubbles: true,
      cancelable: true,
      clientX: box.left + box.width / 2,
      clientY: box.top + box.height / 2,
      ...init,
    }),
  );
}

function percentile(values: readonly number[], p: number): number {
  if (values.length === 0) return NaN;
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))];
}

export interface Spread {
  median: number;
  p95: number;
  worst: number;
  count: number;
  /** Every value a whole millisecond: the clock's resolution (the window's timers are coarse). */
  wholeMs: boolean;
}

export function spread(values: readonly number[]): Spread {
  return {
    median: percentile(values, 0.5),
    p95: percentile(values, 0.95),
    worst: values.length ? Math.max(...values) : NaN,
    count: values.length,
    wholeMs: values.length > 0 && values.every((v) => Number.isInteger(v)),
  };
}

/**
 * The page's longest stalls while it runs: a timer due every 10 ms notes how late it comes, so a
 * task that holds the page shows as one long gap.
 */
export function watchStalls(): () => { longest: number; over: (ms: number) => number } {
  const gaps: number[] = [];
  let last = performance.now();
  const timer = setInterval(() => {
    const now = performance.now();
    gaps.push(now - last);
    last = now;
  }, 10);
  return () => {
    clearInterval(timer);
    gaps.push(performance.now() - last);
    return { longest: Math.max(0, ...gaps), over: (ms) => gaps.filter((gap) => gap > ms).length };
  };
}

export interface CommandCall {
  cmd: string;
  path?: string;
  start: number;
  end: number;
}

const calls: CommandCall[] = [];

/** Notes every command the page sends (name, file, when it went and when it was answered). */
export function installCommandLog(): void {
  const original = window.fetch.bind(window);
  window.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
    const url = typeof input === "string" ? input : input instanceof URL ? input.href : input.url;
    if (init?.method !== "POST" || !/ipc/.test(url)) return original(input, init);
    let path: string | undefined;
    try {
      const args = JSON.parse(String(init.body ?? "{}")) as { relativePath?: string; subDir?: string };
      path = args.relativePath ?? args.subDir;
    } catch {
      path = undefined;
    }
    const call: CommandCall = {
      cmd: decodeURIComponent(url.slice(url.lastIndexOf("/") + 1)),
      path,
      start: performance.now(),
      end: 0,
    };
    calls.push(call);
    const answer = original(input, init);
    void answer.then(
      () => (call.end = performance.now()),
      () => (call.end = performance.now()),
    );
    return answer;
  };
}

export function commandCalls(): readonly CommandCall[] {
  return calls;
}
