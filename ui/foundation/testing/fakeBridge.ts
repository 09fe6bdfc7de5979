// A stand-in for the host bridge in tests: answers commands from a handler and records calls.

export interface BridgeCall {
  cmd: string;
  args: Record<string, unknown> | undefined;
}

export type BridgeHandler = (cmd: string, args: Record<string, unknown> | undefined) => unknown;

export function installFakeBridge(handler: BridgeHandler): BridgeCall[] {
  const calls: BridgeCall[] = [];
  (window as unknown as { __VELK_IPC__?: unknown }).__VELK_IPC__ = {
    os: "linux",
    invoke: async (cmd: string, args?: Record<string, unknown>) => {
      calls.push({ cmd, args });
      return handler(cmd, args);
    },
  };
  return calls;
}

export function removeFakeBridge(): void {
  delete (window as unknown as { __VELK_IPC__?: unknown }).__VELK_IPC__;
}

/** Makes `new Image()` load at once, failing for data whose Base64 part is "bad". */
export function installFakeImage(): void {
  class FakeImage {
    onload: (() => void) | null = null;
    onerror: (() => void) | null = null;
    width = 32;
    height = 32;
    private url = "";
    get src() {
      return this.url;
    }
    set src(value: string) {
      this.url = value;
      queueMicrotask(() => (value.endsWith(",bad") ? this.onerror?.() : this.onload?.()));
    }
  }
  (globalThis as unknown as { Image: unknown }).Image = FakeImage;
}
