// The bridge the channel script puts on the window, made from the values the host runs it with:
// the window and the test host differ in endpoint, key and body form. Its calls are the lent
// channel's, so that the page and its workers speak one protocol.
import type { HostBridge } from "../foundation/host/bridge";
import { ANSWER_DEFLATE, channelMessage, invokeLent, type LentChannel } from "../foundation/host/lentChannel";

/** What the host hands the channel script (page_scripts.cpp writes it). */
export interface ChannelValues {
  os: string;
  /** Where a call goes, followed by the URL-encoded command name. */
  endpoint: string;
  key: string;
  /** The endpoint takes a large body as a Blob (the window's takes text only). */
  blobBodies: boolean;
  headers: { key: string; acceptDeflate: string; acceptText: string; textArgument: string };
  /** The value of the Accept-Text header. */
  rawText: string;
  /** The content types of an answer deflated, of a text answer raw, and of one raw and deflated. */
  types: { deflated: string; rawText: string; deflatedText: string };
}

/** The page's own channel, and the one it lends a worker, which also takes and sends texts raw. */
export function channelsOf(
  values: ChannelValues,
  inflates: boolean,
  base: string,
): { own: LentChannel; lent: LentChannel } {
  const names = values.headers;
  const encoding: Record<string, string> = inflates ? { [names.acceptDeflate]: ANSWER_DEFLATE } : {};
  const headers = { "Content-Type": "application/json", [names.key]: values.key, ...encoding };
  const own = {
    endpoint: values.endpoint,
    headers,
    deflatedType: values.types.deflated,
    blobBodies: values.blobBodies,
  };
  const lent = {
    ...own,
    // Absolute, since a worker started from a Blob address has no base to resolve it against.
    endpoint: new URL(values.endpoint, base).href,
    headers: { ...headers, [names.acceptText]: values.rawText },
    textHeader: names.textArgument,
    textType: values.types.rawText,
    deflatedTextType: values.types.deflatedText,
  };
  return { own, lent };
}

export function channelBridge(values: ChannelValues): HostBridge {
  // Answers come deflated only where the page can inflate them.
  const { own, lent } = channelsOf(values, typeof DecompressionStream === "function", location.href);
  return Object.freeze({
    os: values.os,
    blobBodies: values.blobBodies,
    invoke: (cmd: string, args?: Record<string, unknown>) =>
      invokeLent(own, String(cmd), args === undefined ? {} : args),
    lendChannel: (worker: Worker) => {
      if (!(worker instanceof Worker)) throw new TypeError("the channel goes to a worker only");
      worker.postMessage(channelMessage(lent));
    },
  });
}
