// Hands links meant for a new window to the system opener; placed in the page after the channel.
import type { BridgeWindow } from "../foundation/host/bridge";

const SCHEMES = ["http:", "https:", "mailto:", "tel:"];

function linkOf(event: MouseEvent): HTMLAnchorElement | undefined {
  const link = event
    .composedPath()
    .find((node) => node instanceof Node && typeof node.nodeName === "string" && node.nodeName.toUpperCase() === "A");
  return link as HTMLAnchorElement | undefined;
}

window.addEventListener("click", (event) => {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
  const link = linkOf(event);
  if (!link || !link.href) return;
  if (!(link.target === "_blank" || event.ctrlKey || event.shiftKey)) return;
  let url: URL;
  try {
    url = new URL(link.href);
  } catch {
    return;
  }
  if (!SCHEMES.includes(url.protocol)) return;
  event.preventDefault();
  (window as BridgeWindow).__VELK_IPC__!.invoke("plugin:opener|open_url", { url: url.href }).catch(() => {});
});
