// window.alert and an asynchronous window.confirm over the host's message box, placed in the page
// after the channel.
import type { BridgeWindow } from "../foundation/host/bridge";

// The page waits for the answer of confirm (bridge.ts askYesNo).
type DialogWindow = Omit<BridgeWindow, "alert" | "confirm"> & {
  alert: (value?: unknown) => void;
  confirm: (value?: unknown) => Promise<boolean>;
};

const page = window as unknown as DialogWindow;
const message = (args: Record<string, unknown>) => page.__VELK_IPC__!.invoke("plugin:dialog|message", args);
const text = (value: unknown) => (value === undefined ? "" : String(value));

page.alert = (value) => {
  message({ message: text(value) }).catch(() => {});
};
// A failed question counts as "no": the guarded action never runs on an error.
page.confirm = (value) =>
  message({ message: text(value), buttons: "OkCancel" }).then(
    (answer) => answer === "Ok",
    () => false,
  );
