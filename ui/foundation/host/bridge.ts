// The page's only way to the host: the bridge object the program's web view (or the test host)
// puts on the window. Without it the page runs in browser mode.
import { errorText } from "./errorText";
import { carriesLargeText } from "./largeTextCalls";

export { errorText };

export interface HostBridge {
  os?: string;
  /** The channel takes a large body as a Blob (the window's takes text only). */
  blobBodies?: boolean;
  invoke(cmd: string, args?: Record<string, unknown>): Promise<unknown>;
  /** Posts the channel to a worker the page made (lentChannel.ts reads it there). */
  lendChannel?(worker: Worker): void;
}

export type BridgeWindow = Window & { __VELK_IPC__?: HostBridge };

export function hostBridge(): HostBridge | undefined {
  if (typeof window === "undefined") return undefined;
  return (window as BridgeWindow).__VELK_IPC__;
}

/** True exactly when the page runs inside the program (the host bridge is present). */
export function isDesktopMode(): boolean {
  return hostBridge() !== undefined;
}

/** Lends the channel to a worker; false when the bridge cannot (the worker then gets no channel). */
export function lendChannelTo(worker: Worker): boolean {
  const bridge = hostBridge();
  if (!bridge?.lendChannel) return false;
  try {
    bridge.lendChannel(worker);
    return true;
  } catch {
    return false;
  }
}

/** Calls a host command; rejects with the host's error text. */
export async function invokeHost<T>(cmd: string, args?: Record<string, unknown>): Promise<T> {
  const bridge = hostBridge();
  if (!bridge) throw "Host bridge is not available.";
  try {
    if (!carriesLargeText(args)) return (await bridge.invoke(cmd, args)) as T;
    // A text of many megabytes is made into the call's body on a worker, not on the page's thread.
    const { callOffThread } = await import("./largeTextClient");
    return (await callOffThread(bridge, { kind: "invoke", cmd, args: args! }, () => bridge.invoke(cmd, args))) as T;
  } catch (error) {
    throw errorText(error);
  }
}

/**
 * A yes/no question. Inside the program window.confirm answers a promise (a native message box);
 * in a plain browser it answers at once. Either way the caller waits for a boolean.
 */
export async function askYesNo(text: string): Promise<boolean> {
  const answer: unknown = await (window.confirm as (message: string) => unknown)(text);
  return answer === true;
}
