// The command channel as a worker gets it from the host bridge: the endpoint and the headers of a
// call, so that a worker of the page reads files itself and their text never passes through the
// page's own thread. The calls answer as the bridge's do: the value, or a rejection with the
// host's error text. A text answer may come raw rather than as JSON, which spares the worker
// parsing a whole file's text out of a JSON string.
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
  /** The content types of a text answer that comes raw, as it is and deflated, where the host sends those. */
  textType?: string;
  deflatedTextType?: string;
}

/** The message that lends a worker the channel (the host's channel script posts it). */
export function channelMessage(channel: LentChannel): { velkChannel: LentChannel } {
  return { velkChannel: channel };
}

/** The channel a message to a worker carries, if it carries one. */
export function lentChannelOf(data: unknown): LentChannel | undefined {
  if (typeof data !== "object" || data === null) return undefined;
  const lent = (data as { velkChannel?: unknown }).velkChannel;
  if (typeof lent !== "object" || lent === null) return undefined;
  const { endpoint, headers, deflatedType } = lent as Record<string, unknown>;
  if (typeof endpoint !== "string" || typeof deflatedType !== "string") return undefined;
  if (typeof headers !== "object" || headers === null) return undefined;
  const { blobBodies, textHeader, textType, deflatedTextType } = lent as Record<string, unknown>;
  const named = (name: unknown) => (typeof name === "string" && name !== "" ? name : undefined);
  return {
    endpoint,
    headers: headers as Record<string, string>,
    deflatedType,
    blobBodies: blobBodies === true,
    textHeader: named(textHeader),
    textType: named(textType),
    deflatedTextType: named(deflatedTextType),
  };
}

/** How an answer's bytes stand for its value: deflated or not, and the text itself or JSON. */
interface AnswerForm {
  deflated: boolean;
  /** The bytes are the answer's text itself, not its JSON. */
  text?: boolean;
}

/** A successful answer as it came: its bytes, in the pieces they arrived in. */
export interface LentAnswer extends AnswerForm {
  chunks: Uint8Array<ArrayBuffer>[];
}

function formOf(response: Response, channel: LentChannel): AnswerForm {
  const type = response.headers.get("Content-Type") ?? "";
  // The deflated text's type begins with the plain text's: it is told first.
  if (channel.deflatedTextType && type.startsWith(channel.deflatedTextType)) return { deflated: true, text: true };
  if (channel.textType && type.startsWith(channel.textType)) return { deflated: false, text: true };
  return { deflated: type.startsWith(channel.deflatedType), text: false };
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

/**
 * The form the page asks large answers in, and inflates them from: raw deflate, since without the
 * zlib format's checksum the window's inflater takes about a third less time.
 */
export const ANSWER_DEFLATE = "deflate-raw";

// The pieces go to the inflater as they came; joining them first makes it no faster.
function streamOf(chunks: Uint8Array<ArrayBuffer>[]): ReadableStream<BufferSource> {
  return new ReadableStream({
    start(controller) {
      for (const chunk of chunks) controller.enqueue(chunk);
      controller.close();
    },
  });
}

/** The answer's text: its JSON, or the text itself. */
async function answerText({ chunks, deflated }: LentAnswer): Promise<string> {
  const stream = deflated ? streamOf(chunks).pipeThrough(new DecompressionStream(ANSWER_DEFLATE)) : streamOf(chunks);
  return new Response(stream).text();
}

async function bodyText(response: Response, { deflated }: AnswerForm): Promise<string> {
  if (!deflated || !response.body) return response.text();
  return new Response(response.body.pipeThrough(new DecompressionStream(ANSWER_DEFLATE))).text();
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

interface CallRequest {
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
function requestOf(channel: LentChannel, args: Record<string, unknown>): CallRequest {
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

async function textOf(response: Response, form: AnswerForm): Promise<string> {
  try {
    return await bodyText(response, form);
  } catch (error) {
    throw errorText(error);
  }
}

export async function invokeLent(channel: LentChannel, cmd: string, args: Record<string, unknown>): Promise<unknown> {
  const response = await post(channel, cmd, args);
  const form = formOf(response, channel);
  const text = await textOf(response, form);
  if (response.status === 200) return form.text ? text : valueOf(text);
  throw refusalOf(text);
}

/** Calls a command whose answer is JSON and answers that JSON's text, unparsed. */
export async function invokeLentJsonText(
  channel: LentChannel,
  cmd: string,
  args: Record<string, unknown>,
): Promise<string> {
  const response = await post(channel, cmd, args);
  const form = formOf(response, channel);
  const text = await textOf(response, form);
  if (response.status !== 200) throw refusalOf(text);
  if (form.text) throw "The host answered a text where JSON was asked for.";
  return text;
}

/**
 * Calls a command and answers its bytes as they came, for a caller that can use them before, or
 * instead of, inflating them (`answerValue`); a failure rejects as `invokeLent` does.
 */
export async function callLent(channel: LentChannel, cmd: string, args: Record<string, unknown>): Promise<LentAnswer> {
  const response = await post(channel, cmd, args);
  const form = formOf(response, channel);
  if (response.status !== 200) throw refusalOf(await textOf(response, form));
  try {
    return { chunks: response.body ? await chunksOf(response.body) : [], ...form };
  } catch (error) {
    throw errorText(error);
  }
}

/** The value of an answer `callLent` gave. */
export async function answerValue(answer: LentAnswer): Promise<unknown> {
  try {
    const text = await answerText(answer);
    return answer.text ? text : valueOf(text);
  } catch (error) {
    throw errorText(error);
  }
}
