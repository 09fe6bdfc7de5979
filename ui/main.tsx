// The page's entry: sets up the catalogues and mounts the application root in the theme provider.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./foundation/i18n";
import { ThemeProvider } from "./foundation";
import { AppRoot } from "./shell/AppRoot";
import "./styles.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <ThemeProvider>
      <AppRoot />
    </ThemeProvider>
  </StrictMode>,
);
