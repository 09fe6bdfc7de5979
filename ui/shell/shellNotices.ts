// The shell's one toast: what every flow and screen tells the user (Toast.tsx draws it).
import type { NoticeType } from "../foundation/session";
import type { ShellStore } from "./shellState";
import type { ToastMessage, ToastType } from "./Toast";

export class ShellNotices {
  constructor(private readonly store: ShellStore) {}

  readonly showToast = (text: string, type: ToastType = "info", duration?: number): void => {
    this.store.set({ toast: duration === undefined ? { text, type } : { text, type, duration } });
  };

  /** A message with a warning beneath it, such as the scripts a pack left out. */
  readonly showNotice = (message: ToastMessage): void => this.store.set({ toast: message });

  /** A screen's notice (screen contract). */
  readonly notify = (text: string, type: NoticeType = "info"): void => this.showToast(text, type);

  readonly dismissToast = (): void => this.store.set({ toast: null });
}
