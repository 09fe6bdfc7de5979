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
}

/** The channel a message to a worker carries, if it carries one. */
export function lentChannelOf(data: unknown): LentChannel | undefined {
  if (typeof data !== "object" || data === null) return undefined;
  const lent = (data as { velkChannel?: unknown }).velkChannel;
  if (typeof lent !== "object" || lent === null) return undefined;
  const { endpoint, headers, deflatedType } = lent as Record<string, unknown>;
  if (typeof endpoint !== "string" || typeof deflatedType !== "string") return undefined;
  if (typeof headers !== "object" || headers === null) return undefined;
  return { endpoint, headers: headers as Record<string, string>, deflatedType };
}

async function bodyText(response: Response, deflatedType: string): Promise<string> {
  const deflated = (response.headers.get("Content-Type") ?? "").startsWith(deflatedType);
  if (!deflated || !response.body) return response.text();
  return new Response(response.body.pipeThrough(new DecompressionStream("deflate"))).text();
}

export async function invokeLent(channel: LentChannel, cmd: string, args: Record<string, unknown>): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch(channel.endpoint + encodeURIComponent(cmd), {
      method: "POST",
      cache: "no-store",
      headers: channel.headers,
      body: JSON.stringify(args),
    });
  } catch (error) {
    throw errorText(error);
  }
  const text = await bodyText(response, channel.deflatedType).catch((error: unknown) => {
    throw errorText(error);
  });
  if (response.status === 200) return text === "" ? null : JSON.parse(text);
  let message: unknown = text;
  try {
    message = JSON.parse(text);
  } catch {
    // a refusal's plain text
  }
  throw typeof message === "string" ? message : text;
}
