// The whole page: the application root in the theme provider, as the entry mounts it and as the
// build pre-renders it into the start page.
import { StrictMode, useEffect } from "react";
import { ThemeProvider } from "../foundation/page/theme";
import { AppRoot } from "./AppRoot";

export interface PageRootProps {
  /** Called once the page is on screen and answers (after hydration, for the start page). */
  onShown?: () => void;
}

function Shown({ onShown }: PageRootProps) {
  useEffect(() => onShown?.(), [onShown]);
  return null;
}

export function PageRoot({ onShown }: PageRootProps) {
  return (
    <StrictMode>
      <ThemeProvider>
        <AppRoot />
      </ThemeProvider>
      <Shown onShown={onShown} />
    </StrictMode>
  );
}
