// Parsing the map files of one load: on a few workers when the page can start them, else on the
// page's own thread. Either way a file reads the same, so the index does not depend on which.
import { mapFieldsOf, parsePlain, type Parsed } from "./parsePlain";
import type { ParseAnswer, ParseRequest } from "./parseWorker";
import ParseWorker from "./parseWorker?worker";

export interface MapParser {
  parse(text: string): Promise<Parsed>;
  close(): void;
}

function parseHere(text: string): Parsed {
  const parsed = parsePlain(text);
  return parsed.error !== undefined ? parsed : { plain: mapFieldsOf(parsed.plain) };
}

const mainThreadParser: MapParser = { parse: async (text) => parseHere(text), close: () => {} };

interface Pending {
  text: string;
  resolve: (parsed: Parsed) => void;
  worker: number;
}

class WorkerPool implements MapParser {
  private readonly pending = new Map<number, Pending>();
  private readonly load: number[];
  private nextId = 0;
  private broken = false;

  constructor(private readonly workers: Worker[]) {
    this.load = workers.map(() => 0);
    workers.forEach((worker, n) => {
      worker.onmessage = (event: MessageEvent<ParseAnswer>) => this.answer(event.data);
      // A worker that cannot run: everything it holds, and all that follows, is parsed here.
      worker.onerror = (event) => {
        event.preventDefault();
        this.broken = true;
        for (const [id, job] of this.pending) if (job.worker === n) this.finish(id, parseHere(job.text));
      };
    });
  }

  parse(text: string): Promise<Parsed> {
    if (this.broken) return Promise.resolve(parseHere(text));
    const worker = this.load.indexOf(Math.min(...this.load));
    const id = this.nextId++;
    return new Promise((resolve) => {
      this.pending.set(id, { text, resolve, worker });
      this.load[worker] += 1;
      const request: ParseRequest = { id, text };
      this.workers[worker].postMessage(request);
    });
  }

  close(): void {
    for (const worker of this.workers) worker.terminate();
    for (const [id, job] of this.pending) this.finish(id, parseHere(job.text));
  }

  private answer(answer: ParseAnswer): void {
    const job = this.pending.get(answer.id);
    if (!job) return;
    if ("retry" in answer) this.finish(answer.id, parseHere(job.text));
    else if ("error" in answer) this.finish(answer.id, { error: answer.error });
    else this.finish(answer.id, { plain: answer.plain });
  }

  private finish(id: number, parsed: Parsed): void {
    const job = this.pending.get(id);
    if (!job) return;
    this.pending.delete(id);
    this.load[job.worker] -= 1;
    job.resolve(parsed);
  }
}

// Below this many maps starting workers costs more than it saves.
const WORKER_THRESHOLD = 8;

/** A parser for `count` map files. */
export function mapParserFor(count: number): MapParser {
  if (count < WORKER_THRESHOLD || typeof Worker === "undefined") return mainThreadParser;
  const size = Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
  const workers: Worker[] = [];
  try {
    for (let n = 0; n < size; n++) workers.push(new ParseWorker());
  } catch {
    for (const worker of workers) worker.terminate();
    return mainThreadParser;
  }
  return new WorkerPool(workers);
}
