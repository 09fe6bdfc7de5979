// The bar above the code editor: where the script sits, whether it is modified, what the last read
// or save said, and the copy button.
import { useEffect, useRef, useState } from "react";
import { useTranslation } from "react-i18next";
import { Check, Copy } from "lucide-react";
import type { Status } from "../../foundation/session";

const COPIED_MS = 2000;

export interface ScriptToolbarProps {
  selected: string | null;
  dirty: boolean;
  status: Status | null;
  /** The text the copy button puts on the clipboard. */
  text: string;
}

export function ScriptToolbar({ selected, dirty, status, text }: ScriptToolbarProps) {
  const { t } = useTranslation();
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<number | undefined>(undefined);
  useEffect(() => () => window.clearTimeout(copiedTimer.current), []);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      setCopied(true);
      window.clearTimeout(copiedTimer.current);
      copiedTimer.current = window.setTimeout(() => setCopied(false), COPIED_MS);
    } catch (error) {
      console.error("Failed to copy script:", error);
    }
  };

  return (
    <div className="flex h-10 shrink-0 items-center gap-2 border-b border-slate-200 px-3 text-xs dark:border-white/10">
      <span className="text-slate-500">{t("scripts.scriptsBreadcrumb")}</span>
      <span className="text-slate-400"> / </span>
      <span className="truncate font-bold">{selected ?? ""}</span>
      {dirty && (
        <span data-testid="modified-badge" className="rounded bg-amber-500/15 px-1.5 py-0.5 text-[10px] text-amber-600">
          {t("scripts.modifiedBadge")}
        </span>
      )}
      <span className="flex-1" />
      {status && (
        <span data-testid="script-status" className={status.type === "error" ? "text-rose-500" : "text-emerald-500"}>
          {status.text}
        </span>
      )}
      <button
        type="button"
        onClick={copy}
        title={t("scripts.copyTooltip")}
        className="flex items-center gap-1 rounded px-2 py-1 hover:bg-slate-200 dark:hover:bg-white/10"
      >
        {copied ? <Check className="h-3.5 w-3.5" /> : <Copy className="h-3.5 w-3.5" />}
        {copied ? t("scripts.copied") : t("scripts.copy")}
      </button>
    </div>
  );
}
