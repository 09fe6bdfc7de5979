// Mounts the page: takes over the welcome screen that the start page has already drawn (see
// index.html), or draws the page afresh when there is none or it does not match.
import { createRoot, hydrateRoot, type Root } from "react-dom/client";
import { PageRoot } from "./PageRoot";

/** What the start page's script leaves for the page's script. */
export interface StartPageHandover {
  /** The buttons clicked before the page answered, each once, in order; stops keeping them. */
  takeClicks: () => HTMLElement[];
}

type StartWindow = Window & { __VELK_START__?: StartPageHandover };

// Clicks the user made while the screen was only drawn reach it once it answers.
function replay(clicks: HTMLElement[]): void {
  for (const button of clicks.splice(0)) if (button.isConnected) button.click();
}

export function mountPage(container: HTMLElement): Root {
  const handover = (window as StartWindow).__VELK_START__;
  if (handover && container.firstElementChild) {
    // The start page keeps the clicks until the screen answers, so none is lost while it is taken over.
    return hydrateRoot(container, <PageRoot onShown={() => replay(handover.takeClicks())} />, {
      onRecoverableError: (error) =>
        console.error("Start page: drawn afresh, the welcome screen did not match:", error),
    });
  }
  console.warn("Start page: no welcome screen drawn beforehand; drawing the page afresh");
  const root = createRoot(container);
  root.render(<PageRoot />);
  return root;
}
