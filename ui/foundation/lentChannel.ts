// The command channel as a worker gets it from the host bridge: the endpoint and the headers of a
// call, so that a worker of the page reads files itself and their text never passes through the
// page's own thread. The calls answer as the bridge's do: the JSON value, or a rejection with the
// host's error text.
import { errorText } from "./errorText";

export interface LentChannel {
  endpoint: string;
  headers: Record<string, string>;
  /** The content type of an answer that comes deflated. */
  deflatedType: string;
  /** The endpoint takes a large body as a Blob (the window's takes text only). */
  blobBodies?: boolean;
  /** The request header by which a body carries one large text argument raw, where the host takes one. */
  textHeader?: string;
}

/** The channel a message to a worker carries, if it carries one. */
export function lentChannelOf(data: unknown): LentChannel | undefined {
  if (typeof data !== "object" || data === null) return undefined;
  const lent = (data as { velkChannel?: unknown }).velkChannel;
  if (typeof lent !== "object" || lent === null) return undefined;
  const { endpoint, headers, deflatedType } = lent as Record<string, unknown>;
  if (typeof endpoint !== "string" || typeof deflatedType !== "string") return undefined;
  if (typeof headers !== "object" || headers === null) return undefined;
  const { blobBodies, textHeader } = lent as Record<string, unknown>;
  return {
    endpoint,
    headers: headers as Record<string, string>,
    deflatedType,
    blobBodies: blobBodies === true,
    textHeader: typeof textHeader === "string" && textHeader !== "" ? textHeader : undefined,
  };
}

/** A successful answer as it came: its bytes, in the pieces they arrived in, deflated or plain. */
export interface LentAnswer {
  chunks: Uint8Array<ArrayBuffer>[];
  deflated: boolean;
}

async function chunksOf(body: ReadableStream<Uint8Array<ArrayBuffer>>): Promise<Uint8Array<ArrayBuffer>[]> {
  const reader = body.getReader();
  const chunks: Uint8Array<ArrayBuffer>[] = [];
  for (;;) {
    const { done, value } = await reader.read();
    if (done) return chunks;
    chunks.push(value);
  }
}

// The pieces go to the inflater as they came; joining them first makes it no faster.
function streamOf(chunks: Uint8Array<ArrayBuffer>[]): ReadableStream<BufferSource> {
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      controller.close();
    },
  });
}

/** The answer's JSON text. */
async function answerText({ chunks, deflated }: LentAnswer): Promise<string> {
  const stream = deflated ? streamOf(chunks).pipeThrough(new DecompressionStream("deflate")) : streamOf(chunks);
  return new Response(stream).text();
}

async function bodyText(response: Response, deflatedType: string): Promise<string> {
  const deflated = (response.headers.get("Content-Type") ?? "").startsWith(deflatedType);
  if (!deflated || !response.body) return response.text();
  return new Response(response.body.pipeThrough(new DecompressionStream("deflate"))).text();
}

const valueOf = (text: string): unknown => (text === "" ? null : JSON.parse(text));

function refusalOf(text: string): string {
  let message: unknown = text;
  try {
    message = JSON.parse(text);
  } catch {
    // a refusal's plain text
  }
  return typeof message === "string" ? message : text;
}

// A large body goes as a Blob where the endpoint takes one: a browser sends a string body of many
// megabytes far slower.
const LARGE_BODY = 65536;

interface Request {
  headers: Record<string, string>;
  body: string | Blob;
}

/** The argument a body carries raw: a large text, under a name a header can hold. */
function rawTextArgument(args: Record<string, unknown>): string | undefined {
  return Object.keys(args).find(
    (key) => /^[A-Za-z_][A-Za-z0-9_]*$/.test(key) && typeof args[key] === "string" && args[key].length > LARGE_BODY,
  );
}

// A whole file's text goes raw after the other arguments' JSON and a line break: escaping it as
// JSON, and encoding that, cost a worker more than the rest of a file's write.
function requestOf(channel: LentChannel, args: Record<string, unknown>): Request {
  const raw = channel.textHeader ? rawTextArgument(args) : undefined;
  if (raw === undefined) {
    const json = JSON.stringify(args);
    const blob = channel.blobBodies && json.length > LARGE_BODY;
    return { headers: channel.headers, body: blob ? new Blob([json], { type: "application/json" }) : json };
  }
  const { [raw]: text, ...rest } = args as Record<string, string>;
  const head = `${JSON.stringify(rest)}\n`;
  return {
    headers: { ...channel.headers, [channel.textHeader!]: raw },
    body: channel.blobBodies ? new Blob([head, text]) : head + text,
  };
}

async function post(channel: LentChannel, cmd: string, args: Record<string, unknown>): Promise<Response> {
  try {
    const { headers, body } = requestOf(channel, args);
    return await fetch(channel.endpoint + encodeURIComponent(cmd), {
      method: "POST",
      cache: "no-store",
      headers,
      body,
    });
  } catch (error) {
    throw errorText(error);
  }
}

async function textOf(response: Response, deflatedType: string): Promise<string> {
  try {
    return await bodyText(response, deflatedType);
  } catch (error) {
    throw errorText(error);
  }
}

export async function invokeLent(channel: LentChannel, cmd: string, args: Record<string, unknown>): Promise<unknown> {
  const response = await post(channel, cmd, args);
  const text = await textOf(response, channel.deflatedType);
  if (response.status === 200) return valueOf(text);
  throw refusalOf(text);
}

/**
 * Calls a command and answers its bytes as they came, for a caller that can use them before, or
 * instead of, inflating them (`answerValue`); a failure rejects as `invokeLent` does.
 */
export async function callLent(channel: LentChannel, cmd: string, args: Record<string, unknown>): Promise<LentAnswer> {
  const response = await post(channel, cmd, args);
  if (response.status !== 200) throw refusalOf(await textOf(response, channel.deflatedType));
  const deflated = (response.headers.get("Content-Type") ?? "").startsWith(channel.deflatedType);
  try {
    return { chunks: response.body ? await chunksOf(response.body) : [], deflated };
  } catch (error) {
    throw errorText(error);
  }
}

/** The value of an answer `callLent` gave. */
export async function answerValue(answer: LentAnswer): Promise<unknown> {
  try {
    return valueOf(await answerText(answer));
  } catch (error) {
    throw errorText(error);
  }
}
