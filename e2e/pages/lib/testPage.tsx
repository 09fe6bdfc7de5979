// What every test page shares: the catalogues, the theme, the page's styles, and a hook through
// which the test mounts the component with its props and reads back what it reported.
import { StrictMode, type ReactNode } from "react";
import { createRoot, type Root } from "react-dom/client";
import "../../../ui/foundation/page/i18n";
import { ThemeProvider } from "../../../ui/foundation/page";
import "./testPage.css";

export interface TestPageHandle {
  /** Mounts (or remounts) the component with these props. */
  mount(props: unknown): void;
  /** Everything the component reported, in order: [what, value]. */
  events: [string, unknown][];
}

declare global {
  interface Window {
    __testPage?: TestPageHandle;
  }
}

export function defineTestPage<P>(
  render: (props: P, report: (what: string, value: unknown) => void) => ReactNode,
): void {
  const element = document.createElement("div");
  element.id = "root";
  document.body.appendChild(element);
  document.documentElement.classList.add("dark");
  let root: Root | null = null;
  const handle: TestPageHandle = {
    events: [],
    mount(props) {
      root?.unmount();
      root = createRoot(element);
      const report = (what: string, value: unknown) => handle.events.push([what, value]);
      root.render(
        <StrictMode>
          <ThemeProvider>{render(props as P, report)}</ThemeProvider>
        </StrictMode>,
      );
    },
  };
  window.__testPage = handle;
}
