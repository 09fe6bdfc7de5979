// Temporary start page: shows that the page loaded and that a command reaches the host.
import { StrictMode, useEffect, useState } from "react";
import { createRoot } from "react-dom/client";
import "./styles.css";

declare global {
  interface Window {
    __VELK_IPC__?: { invoke: (cmd: string, args?: Record<string, unknown>) => Promise<unknown> };
  }
}

function StartPage() {
  const [answer, setAnswer] = useState("waiting for host");
  useEffect(() => {
    const ipc = window.__VELK_IPC__;
    if (!ipc) {
      setAnswer("no host");
      return;
    }
    ipc
      .invoke("get_default_project_path", {})
      .then((v) => setAnswer(`host answered ${JSON.stringify(v)}`))
      .catch((e) => setAnswer(`host error ${String(e)}`));
  }, []);
  return (
    <main className="flex h-screen flex-col items-center justify-center gap-4 bg-zinc-900 text-zinc-100">
      <h1 className="text-3xl font-semibold">Velk Studio</h1>
      <p id="host-answer">{answer}</p>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <StartPage />
  </StrictMode>,
);
